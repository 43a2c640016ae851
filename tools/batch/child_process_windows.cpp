#include "child_process.h"

#include "interrupt.h"
#include "path_text.h"
#include "program_path.h"
#include "tool_error.h"
#include "windows_command_line.h"
#include "windows_text.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <csignal>
#include <cstring>

namespace tool {

namespace {

// How long a child asked to stop has to remove its temporary files before
// it is ended outright.
constexpr DWORD STOP_GRACE_MS = 10000;
// How often WaitForChildren looks again for a signal while children run.
constexpr DWORD SIGNAL_POLL_MS = 50;
// The exit status of a child ended outright, as a signal's on other systems.
constexpr int EXIT_SIGNALLED = 128;

// The children still running, for WaitForChildren to wait on.
std::vector<HANDLE> running_children;

void Forget(HANDLE process)
{
    std::erase(running_children, process);
}

std::string LastErrorText()
{
    return WindowsErrorText(GetLastError());
}

// Every child of this program belongs to one job, which the system closes
// when this program ends however it ends: the children end with it.
HANDLE ChildrenJob()
{
    static const HANDLE job = [] {
        const HANDLE made = CreateJobObjectW(nullptr, nullptr);
        if (made != nullptr) {
            JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
            limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
            SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits,
                                    sizeof limits);
        }
        return made;
    }();
    return job;
}

SECURITY_ATTRIBUTES Inheritable()
{
    return {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
}

// A file that the system removes once the last handle to it is closed:
// nothing is left behind, however this program ends. Its handle is
// inherited by the child that writes into it.
std::unique_ptr<std::FILE, int (*)(std::FILE*)> KeptAside()
{
    std::wstring folder(MAX_PATH + 1, L'\0');
    folder.resize(GetTempPathW(static_cast<DWORD>(folder.size()), folder.data()));
    std::wstring name(MAX_PATH + 1, L'\0');
    if (folder.empty() || GetTempFileNameW(folder.c_str(), L"chr", 0, name.data()) == 0) {
        throw ToolError("cannot make a file for a film's messages: " + LastErrorText());
    }
    SECURITY_ATTRIBUTES attributes = Inheritable();
    const HANDLE file =
        CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &attributes,
                    CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw ToolError("cannot make a file for a film's messages: " + LastErrorText());
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR | _O_BINARY);
    std::FILE* stream = descriptor < 0 ? nullptr : _fdopen(descriptor, "w+b");
    if (stream == nullptr) {
        descriptor < 0 ? CloseHandle(file) : _close(descriptor);
        throw ToolError("cannot make a file for a film's messages");
    }
    return {stream, std::fclose};
}

HANDLE HandleOf(std::FILE* file)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
}

HANDLE NothingToRead()
{
    SECURITY_ATTRIBUTES attributes = Inheritable();
    const HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     &attributes, OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE) {
        throw ToolError("cannot open NUL: " + LastErrorText());
    }
    return input;
}

// Starts the child suspended, with the three handles its only inheritance
// (not another film's files), in a process group of its own: Ctrl-C at the
// console reaches the batch alone, which passes it on.
PROCESS_INFORMATION StartSuspended(const std::filesystem::path& program, std::wstring line,
                                   HANDLE input, HANDLE output, HANDLE errors)
{
    HANDLE inherited[] = {input, output, errors};
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> storage(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
    const bool listed =
        InitializeProcThreadAttributeList(list, 1, 0, &size) != 0 &&
        UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                  sizeof inherited, nullptr, nullptr) != 0;
    STARTUPINFOEXW start{};
    start.StartupInfo.cb = sizeof start;
    start.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    start.StartupInfo.hStdInput = input;
    start.StartupInfo.hStdOutput = output;
    start.StartupInfo.hStdError = errors;
    start.lpAttributeList = listed ? list : nullptr;
    const DWORD flags = CREATE_SUSPENDED | CREATE_NEW_PROCESS_GROUP | CREATE_UNICODE_ENVIRONMENT |
                        (listed ? EXTENDED_STARTUPINFO_PRESENT : 0);
    PROCESS_INFORMATION started{};
    const BOOL created = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, flags,
                                        nullptr, nullptr, &start.StartupInfo, &started);
    const DWORD error = GetLastError();
    if (listed) {
        DeleteProcThreadAttributeList(list);
    }
    if (created == 0) {
        throw ToolError("cannot start " + TextOf(program) + ": " + WindowsErrorText(error));
    }
    return started;
}

// A Ctrl-Break for the child's process group alone, which the render takes
// as Ctrl-C; false when there is no console to carry it.
bool AskToStop(int64_t id)
{
    return GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, static_cast<DWORD>(id)) != 0;
}

HANDLE ProcessOf(int64_t id)
{
    for (const HANDLE process : running_children) {
        if (static_cast<int64_t>(GetProcessId(process)) == id) {
            return process;
        }
    }
    return nullptr;
}

} // namespace

ChildProcess::ChildProcess(const std::filesystem::path& program,
                           const std::vector<std::string>& arguments)
    : output_(KeptAside()), errors_(KeptAside())
{
    const std::wstring line = WideOf(WindowsCommandLine(TextOf(program), arguments));
    const HANDLE input = NothingToRead();
    PROCESS_INFORMATION started{};
    try {
        started =
            StartSuspended(program, line, input, HandleOf(output_.get()), HandleOf(errors_.get()));
    } catch (...) {
        CloseHandle(input);
        throw;
    }
    CloseHandle(input);
    if (const HANDLE job = ChildrenJob(); job != nullptr) {
        AssignProcessToJobObject(job, started.hProcess);
    }
    ResumeThread(started.hThread);
    CloseHandle(started.hThread);
    running_children.push_back(started.hProcess);
    id_ = started.dwProcessId;
    running_ = true;
}

ChildProcess::~ChildProcess()
{
    if (!running_) {
        return;
    }
    const HANDLE process = ProcessOf(id_);
    // Asked to stop as a user would, so that it removes its temporary files.
    if (!AskToStop(id_) || WaitForSingleObject(process, STOP_GRACE_MS) != WAIT_OBJECT_0) {
        TerminateProcess(process, EXIT_SIGNALLED + SIGTERM);
        WaitForSingleObject(process, INFINITE);
    }
    Forget(process);
    CloseHandle(process);
}

void ChildProcess::Signal(int signal)
{
    if (!running_ || AskToStop(id_)) {
        return;
    }
    // No console: ended outright, and said so, for the batch to clear up
    // after it.
    const HANDLE process = ProcessOf(id_);
    if (TerminateProcess(process, static_cast<UINT>(EXIT_SIGNALLED + signal)) != 0) {
        WaitForSingleObject(process, INFINITE);
        end_.signal = signal;
        running_ = false;
        Forget(process);
        CloseHandle(process);
    }
}

bool ChildProcess::Ended()
{
    if (!running_) {
        return true;
    }
    const HANDLE process = ProcessOf(id_);
    if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0) {
        return false;
    }
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    running_ = false;
    Forget(process);
    CloseHandle(process);
    if (code == static_cast<DWORD>(STATUS_ACCESS_VIOLATION)) {
        end_.signal = SIGSEGV; // as the same fault ends a render on other systems
    } else if (code >= static_cast<DWORD>(STATUS_ACCESS_VIOLATION)) {
        end_.signal = SIGABRT; // another exception nothing caught
    } else {
        end_.exit_code = static_cast<int>(code);
    }
    return true;
}

std::string ChildProcess::WithOwnLineEnds(std::string written)
{
    std::string lines;
    for (size_t i = 0; i < written.size(); ++i) {
        if (written[i] != '\r' || i + 1 == written.size() || written[i + 1] != '\n') {
            lines += written[i];
        }
    }
    return lines;
}

void WaitForChildren(std::optional<std::chrono::milliseconds> timeout, int known)
{
    const ULONGLONG until =
        timeout ? GetTickCount64() + static_cast<ULONGLONG>(timeout->count()) : ULLONG_MAX;
    while (InterruptingSignal() == known) {
        const ULONGLONG now = GetTickCount64();
        if (now >= until) {
            return;
        }
        const DWORD slice = static_cast<DWORD>(std::min<ULONGLONG>(until - now, SIGNAL_POLL_MS));
        const DWORD count =
            static_cast<DWORD>(std::min<size_t>(running_children.size(), MAXIMUM_WAIT_OBJECTS));
        if (count == 0) {
            return;
        }
        const DWORD woken = WaitForMultipleObjects(count, running_children.data(), FALSE, slice);
        if (woken != WAIT_TIMEOUT) {
            return;
        }
    }
}

std::filesystem::path ThisProgram()
{
    return ProgramPath();
}

std::string SignalText(int signal)
{
    switch (signal) {
    case SIGINT:
        return "Interrupt";
    case SIGTERM:
        return "Terminated";
    case SIGSEGV:
        return "Segmentation fault";
    case SIGABRT:
        return "Aborted";
    default:
        return "signal " + std::to_string(signal);
    }
}

} // namespace tool
