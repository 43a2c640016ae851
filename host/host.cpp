/*
 * Plays the host side of the plug-in interface. The constructor wires the callback tables, Send
 * runs one command through the entry point, and CheckContract then turns whatever the command left
 * behind into violations. Callbacks that receive an effect_ref find their host through it; the
 * others use the thread's active host, which Send sets for the length of the command. Callbacks
 * that can be made to fail log the call first and then ask the fault plan. Held suites and
 * checked-out parameters are tracked between callbacks, and leftovers are reported.
 */
#include "host.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

namespace host {

namespace {

// The broker's answer for a suite it does not serve.
constexpr SPErr SUITE_NOT_FOUND = 0x53214664;
// What the host answers for a parameter index or world it does not know.
constexpr PF_Err UNKNOWN_ARGUMENT = PF_Err_BAD_CALLBACK_PARAM;

// One per thread, so commands running at the same time on different threads each find their own
// host.
thread_local Host* active_host = nullptr;

// Callbacks made while no command of any host runs on the calling thread:
// there is no host to tell, so they wait here for the next command's check.
std::mutex stray_mutex;
// Shared by all hosts and threads, and touched only with stray_mutex held.
std::vector<std::string> stray_calls;

void RecordStrayCall(const std::string& what)
{
    const std::lock_guard lock(stray_mutex);
    stray_calls.push_back(what);
}

std::vector<std::string> TakeStrayCalls()
{
    const std::lock_guard lock(stray_mutex);
    // Emptying the list under the same lock means a stray call is reported once, by whichever
    // command checks first.
    return std::exchange(stray_calls, {});
}

// The interface version our host speaks: the one the module's descriptor
// declares it was written against.
constexpr PF_SpecVersion SPEC_VERSION{13, 2};
constexpr PF_Quality QUALITY_HIGH = 1;
constexpr PF_RationalScale ONE_TO_ONE{1, 1};
constexpr int16_t MODE_CHOICES = 2; // Color, Luminance

// A table entry's name as a template argument, so that each forbidden
// entry gets a function of its own that knows what it is called.
template <size_t N> struct EntryName {
    char text[N];
    // Left implicit so that a literal can be the template argument itself. N includes the
    // terminating NUL, so text is a complete C string: "abort" gives N = 6.
    constexpr EntryName(const char (&name)[N]) { std::copy_n(name, N, text); }
};

// The name can be passed on as a plain pointer because a template argument of class type has
// static storage, so it outlives the call.
template <EntryName name> void PF_CALLBACK Forbidden()
{
    Host::RecordForbiddenCall(name.text);
}

// Names a suite together with its version, so two versions of one suite are held and released
// separately: name "X" with version 2 gives "X v2". A null name gets a key too, instead of
// crashing std::string.
std::string SuiteKey(const char* name, int32_t version)
{
    return std::string(name ? name : "(null)") + " v" + std::to_string(version);
}

// Looks at raw bytes, so padding counts: a record whose fields are all zero but whose padding is
// not fails the test.
bool AllZero(const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] != 0) {
            return false;
        }
    }
    return true;
}

// Restores the previously active host when a command ends.
class ActiveScope {
  public:
    // Saving the old host instead of going back to null lets commands nest: if a command on one
    // host leads to a command on another, the first is active again once the second returns.
    explicit ActiveScope(Host* host) : previous_(active_host) { active_host = host; }
    ~ActiveScope() { active_host = previous_; }
    ActiveScope(const ActiveScope&) = delete;
    ActiveScope& operator=(const ActiveScope&) = delete;

  private:
    Host* previous_;
};

} // namespace

// The input record and the pointer array hold addresses inside this very object (utils, basic
// suite, parameters, effect_ref), so a copied or moved host would still point into the old one.
Host::Host(PF_EntryPointFunc entry) : entry_(entry), output_(64, 16, Depth::Eight)
{
    in_data_.inter.checkout_param = CheckoutParam;
    in_data_.inter.checkin_param = CheckinParam;
    in_data_.inter.add_param = AddParam;
    in_data_.inter.progress = Progress;
    utils_.fill = FillWorld;
    utils_.ansi.strcpy = Strcpy;
    in_data_.utils = &utils_;
    in_data_.effect_ref = this;
    basic_.AcquireSuite = AcquireSuite;
    basic_.ReleaseSuite = ReleaseSuite;
    in_data_.pica_basicP = &basic_;
    world_suite_.PF_GetPixelFormat = GetPixelFormat;
    ansi_suite_.sprintf = Sprintf;
    ServeForbiddenEntries();
    SetFrame(0, 1, 24);

    params_[PARAM_INPUT].param_type = PF_Param_LAYER;
    params_[PARAM_FOOTAGE_LAYER].param_type = PF_Param_LAYER;
    params_[PARAM_FLUSH_BUFFER].param_type = PF_Param_BUTTON;
    PF_ParamDef& mode = params_[PARAM_MODE];
    mode.param_type = PF_Param_POPUP;
    mode.u.pd.value = MODE_COLOR;
    mode.u.pd.num_choices = MODE_CHOICES;
    mode.u.pd.dephault = MODE_COLOR;
    for (int32_t i = 0; i < PARAM_SLOTS; ++i) {
        // A slot's id equals its index. The pointers collected here are the parameter array that
        // Send hands to the entry point.
        params_[i].uu.id = i;
        param_ptrs_[i] = &params_[i];
    }
}

// Gives each listed entry a stub that reports its own name. The constructor calls this after
// wiring the real callbacks, so an entry that is served must not be listed here: the stub would
// replace it.
void Host::ServeForbiddenEntries()
{
    PF_InteractCallbacks& inter = in_data_.inter;
    inter.abort = Forbidden<"abort">;
    inter.register_ui = Forbidden<"register_ui">;
    inter.checkout_layer_audio = Forbidden<"checkout_layer_audio">;
    inter.checkin_layer_audio = Forbidden<"checkin_layer_audio">;
    inter.get_audio_data = Forbidden<"get_audio_data">;

    utils_.begin_sampling = Forbidden<"utils.begin_sampling">;
    utils_.subpixel_sample = Forbidden<"utils.subpixel_sample">;
    utils_.area_sample = Forbidden<"utils.area_sample">;
    // This slot is a plain object pointer, not a function pointer, hence the cast.
    utils_.get_batch_func_is_deprecated =
        reinterpret_cast<void*>(Forbidden<"utils.get_batch_func_is_deprecated">);
    utils_.end_sampling = Forbidden<"utils.end_sampling">;
    utils_.composite_rect = Forbidden<"utils.composite_rect">;
    utils_.blend = Forbidden<"utils.blend">;
    utils_.convolve = Forbidden<"utils.convolve">;
    utils_.copy = Forbidden<"utils.copy">;
    utils_.gaussian_kernel = Forbidden<"utils.gaussian_kernel">;
    utils_.iterate = Forbidden<"utils.iterate">;
    utils_.premultiply = Forbidden<"utils.premultiply">;
    utils_.premultiply_color = Forbidden<"utils.premultiply_color">;
    utils_.new_world = Forbidden<"utils.new_world">;
    utils_.dispose_world = Forbidden<"utils.dispose_world">;
    utils_.iterate_origin = Forbidden<"utils.iterate_origin">;
    utils_.iterate_lut = Forbidden<"utils.iterate_lut">;
    utils_.transfer_rect = Forbidden<"utils.transfer_rect">;
    utils_.transform_world = Forbidden<"utils.transform_world">;
    utils_.host_new_handle = Forbidden<"utils.host_new_handle">;
    utils_.host_lock_handle = Forbidden<"utils.host_lock_handle">;
    utils_.host_unlock_handle = Forbidden<"utils.host_unlock_handle">;
    utils_.host_dispose_handle = Forbidden<"utils.host_dispose_handle">;
    utils_.get_callback_addr = Forbidden<"utils.get_callback_addr">;
    utils_.app = Forbidden<"utils.app">;

    PF_ANSICallbacks& ansi = utils_.ansi;
    ansi.atan = Forbidden<"utils.ansi.atan">;
    ansi.atan2 = Forbidden<"utils.ansi.atan2">;
    ansi.ceil = Forbidden<"utils.ansi.ceil">;
    ansi.cos = Forbidden<"utils.ansi.cos">;
    ansi.exp = Forbidden<"utils.ansi.exp">;
    ansi.fabs = Forbidden<"utils.ansi.fabs">;
    ansi.floor = Forbidden<"utils.ansi.floor">;
    ansi.fmod = Forbidden<"utils.ansi.fmod">;
    ansi.hypot = Forbidden<"utils.ansi.hypot">;
    ansi.log = Forbidden<"utils.ansi.log">;
    ansi.log10 = Forbidden<"utils.ansi.log10">;
    ansi.pow = Forbidden<"utils.ansi.pow">;
    ansi.sin = Forbidden<"utils.ansi.sin">;
    ansi.sqrt = Forbidden<"utils.ansi.sqrt">;
    ansi.tan = Forbidden<"utils.ansi.tan">;
    // The two tables differ: sprintf is served only through the PF ANSI Suite and strcpy only
    // through this utility table, so the opposite entry of each pair is forbidden.
    ansi.sprintf = Forbidden<"utils.ansi.sprintf">;
    ansi.asin = Forbidden<"utils.ansi.asin">;
    ansi.acos = Forbidden<"utils.ansi.acos">;

    basic_.IsEqual = Forbidden<"SPBasicSuite.IsEqual">;
    basic_.AllocateBlock = Forbidden<"SPBasicSuite.AllocateBlock">;
    basic_.FreeBlock = Forbidden<"SPBasicSuite.FreeBlock">;
    basic_.ReallocateBlock = Forbidden<"SPBasicSuite.ReallocateBlock">;
    basic_.Undefined = Forbidden<"SPBasicSuite.Undefined">;

    world_suite_.PF_NewWorld = Forbidden<"PF World Suite.PF_NewWorld">;
    world_suite_.PF_DisposeWorld = Forbidden<"PF World Suite.PF_DisposeWorld">;

    ansi_suite_.atan = Forbidden<"PF ANSI Suite.atan">;
    ansi_suite_.atan2 = Forbidden<"PF ANSI Suite.atan2">;
    ansi_suite_.ceil = Forbidden<"PF ANSI Suite.ceil">;
    ansi_suite_.cos = Forbidden<"PF ANSI Suite.cos">;
    ansi_suite_.exp = Forbidden<"PF ANSI Suite.exp">;
    ansi_suite_.fabs = Forbidden<"PF ANSI Suite.fabs">;
    ansi_suite_.floor = Forbidden<"PF ANSI Suite.floor">;
    ansi_suite_.fmod = Forbidden<"PF ANSI Suite.fmod">;
    ansi_suite_.hypot = Forbidden<"PF ANSI Suite.hypot">;
    ansi_suite_.log = Forbidden<"PF ANSI Suite.log">;
    ansi_suite_.log10 = Forbidden<"PF ANSI Suite.log10">;
    ansi_suite_.pow = Forbidden<"PF ANSI Suite.pow">;
    ansi_suite_.sin = Forbidden<"PF ANSI Suite.sin">;
    ansi_suite_.sqrt = Forbidden<"PF ANSI Suite.sqrt">;
    ansi_suite_.tan = Forbidden<"PF ANSI Suite.tan">;
    ansi_suite_.strcpy = Forbidden<"PF ANSI Suite.strcpy">;
    ansi_suite_.asin = Forbidden<"PF ANSI Suite.asin">;
    ansi_suite_.acos = Forbidden<"PF ANSI Suite.acos">;
}

// Outside a command ActiveFor has already filed the call as stray and returns null, so nothing
// more is recorded here.
void Host::RecordForbiddenCall(const char* entry)
{
    if (Host* self = ActiveFor(entry)) {
        self->violations_.push_back(std::string("called ") + entry +
                                    ", which this module must never call");
    }
}

// Runs at the start of every Send, so a new output world, time or duration set between commands
// takes effect with the next one.
void Host::DescribeCommand()
{
    in_data_.version = SPEC_VERSION;
    in_data_.quality = QUALITY_HIGH;
    in_data_.num_params = PARAM_SLOTS;
    in_data_.width = output_.width();
    in_data_.height = output_.height();
    in_data_.extent_hint = output_.def()->extent_hint;
    in_data_.downsample_x = ONE_TO_ONE;
    in_data_.downsample_y = ONE_TO_ONE;
    in_data_.pixel_aspect_ratio = ONE_TO_ONE;
    // Worked out in 64 bits so that neither the sum nor the product can overflow. Ten frames of
    // step 100 give a total_time of 1000; with no duration set, time 300 and step 100 give 400.
    // The clamp below turns a negative end into 0 and caps a large one at INT32_MAX.
    const int64_t end_of_frame = static_cast<int64_t>(in_data_.current_time) + in_data_.time_step;
    const int64_t duration = duration_frames_ > 0
                                 ? static_cast<int64_t>(duration_frames_) * in_data_.time_step
                                 : end_of_frame;
    in_data_.total_time = static_cast<int32_t>(std::clamp<int64_t>(duration, 0, INT32_MAX));
    in_data_.local_time_step = in_data_.time_step;
}

// Returns the module's own error code; violations are kept apart and do not change it. Only the
// violations are cleared beforehand: out_data_, the call log and the fault counts carry over from
// earlier commands, so an nth fault counts calls across commands until the plan is cleared.
PF_Err Host::Send(PF_Cmd cmd, void* extra)
{
    violations_.clear();
    DescribeCommand();
    PF_Err err = PF_Err_NONE;
    {
        // The block ends the host's active time as soon as the entry point returns, before the
        // contract is checked.
        ActiveScope scope(this);
        err = entry_(cmd, &in_data_, &out_data_, param_ptrs_.data(), output_.def(), extra);
    }
    CheckContract();
    return err;
}

PF_Err Host::UserChangedParam(PF_ParamIndex index)
{
    // Lives on this stack frame, so the module may use the pointer only while the command runs.
    PF_UserChangedParamExtra extra{index};
    return Send(PF_Cmd_USER_CHANGED_PARAM, &extra);
}

void Host::SetFrame(int32_t frame, int32_t step, uint32_t scale)
{
    // Multiplied in 64 bits, then clamped to the 32-bit field: frame 3 at step 1001 is time 3003,
    // while frame 2000000000 at step 2 stops at INT32_MAX.
    const int64_t time = static_cast<int64_t>(frame) * step;
    SetTime(static_cast<int32_t>(std::clamp<int64_t>(time, INT32_MIN, INT32_MAX)), step, scale);
}

void Host::SetTime(int32_t current_time, int32_t step, uint32_t scale)
{
    in_data_.current_time = current_time;
    in_data_.time_step = step;
    in_data_.time_scale = scale;
}

void Host::SetBasicSuiteAvailable(bool available)
{
    in_data_.pica_basicP = available ? &basic_ : nullptr;
}

// Works because the constructor stored this host as effect_ref; the module has to pass that value
// back unchanged.
Host* Host::FromRef(PF_ProgPtr effect_ref)
{
    return static_cast<Host*>(effect_ref);
}

Host* Host::ActiveFor(const char* callback)
{
    if (active_host == nullptr) {
        RecordStrayCall(std::string("called ") + callback + " outside a command");
    }
    return active_host;
}

// Recognises a world by the address of its record, not by its contents. A copy is therefore
// unknown, including the layer record that CheckoutParam copies into the module's parameter.
World* Host::WorldFor(const PF_EffectWorld* def)
{
    if (def == output_.def()) {
        return &output_;
    }
    if (layer_ && def == layer_->def()) {
        return &*layer_;
    }
    return nullptr;
}

void Host::CheckContract()
{
    for (std::string& stray : TakeStrayCalls()) {
        violations_.push_back(std::move(stray));
    }
    for (const std::string& suite : held_suites_) {
        violations_.push_back("suite not released: " + suite);
    }
    // Cleared once reported, like the check-outs below, so that one command's leak is not charged
    // to the next.
    held_suites_.clear();
    if (!checked_out_.empty()) {
        violations_.push_back(std::to_string(checked_out_.size()) +
                              " parameter check-out(s) not checked in");
    }
    checked_out_.clear();
    if (!output_.GuardsIntact()) {
        violations_.push_back("bytes written outside the output world's pixels");
    }
    if (layer_ && !layer_->GuardsIntact()) {
        violations_.push_back("the footage layer was written to");
    }
    // Searches no further than the array itself; strlen would run past the end in exactly the case
    // this looks for.
    if (std::memchr(out_data_.return_msg, 0, sizeof out_data_.return_msg) == nullptr) {
        violations_.push_back("return_msg is not NUL-terminated");
    }
}

PF_Err PF_CALLBACK Host::CheckoutParam(PF_ProgPtr ref, PF_ParamIndex index, int32_t time,
                                       int32_t step, uint32_t scale, PF_ParamDef* param)
{
    Host* self = FromRef(ref);
    self->log_.Record(Op::CheckoutParam, {index, time, step, scale});
    // Tested before anything is written to the record. A dirty record is only noted, and the
    // check-out goes on.
    if (!AllZero(param, sizeof *param)) {
        self->violations_.push_back("checkout_param given a record that was not zeroed");
    }
    // A planned failure, like an unknown index, leaves the record as it was and does not count as
    // a check-out, so the module owes no check-in for it.
    if (const auto fault = self->faults_.Next(Op::CheckoutParam)) {
        return fault->error;
    }
    if (index < 0 || index >= PARAM_SLOTS) {
        return UNKNOWN_ARGUMENT;
    }
    *param = self->params_[index];
    // The stored slot never holds the image, so the current layer's record is put in at each
    // check-out. With no layer set, an empty record goes out instead.
    if (index == PARAM_FOOTAGE_LAYER) {
        param->u.ld = self->layer_ ? *self->layer_->def() : PF_LayerDef{};
    }
    // Remembered by the address of the module's record, so the check-in must pass that same
    // record.
    self->checked_out_.insert(param);
    return PF_Err_NONE;
}

PF_Err PF_CALLBACK Host::CheckinParam(PF_ProgPtr ref, PF_ParamDef* param)
{
    Host* self = FromRef(ref);
    self->log_.Record(Op::CheckinParam);
    // Done before the fault plan is asked, so a check-in that is made to fail still settles the
    // check-out.
    self->checked_out_.erase(param);
    if (const auto fault = self->faults_.Next(Op::CheckinParam)) {
        return fault->error;
    }
    return PF_Err_NONE;
}

PF_Err PF_CALLBACK Host::AddParam(PF_ProgPtr ref, PF_ParamIndex index, PF_ParamDef* def)
{
    Host* self = FromRef(ref);
    self->log_.Record(Op::AddParam, {index}, def->name);
    if (const auto fault = self->faults_.Next(Op::AddParam)) {
        return fault->error;
    }
    // Reached only when no fault applied, so declared_ holds accepted parameters while the log
    // also has the refused ones. Order here is the order of the calls; the index is logged but
    // does not place the entry.
    self->declared_.push_back(*def);
    return PF_Err_NONE;
}

PF_Err PF_CALLBACK Host::Progress(PF_ProgPtr ref, int32_t current, int32_t total)
{
    Host* self = FromRef(ref);
    // CallLog::Progress unpacks these two numbers by position, so their order matters.
    self->log_.Record(Op::Progress, {current, total});
    if (const auto fault = self->faults_.Next(Op::Progress)) {
        return fault->error;
    }
    return PF_Err_NONE;
}

PF_Err PF_CALLBACK Host::FillWorld(PF_ProgPtr ref, const PF_Pixel* color, const PF_Rect* rect,
                                   PF_EffectWorld* world)
{
    Host* self = FromRef(ref);
    // The last number tells whether a rectangle was passed: 0 for none, 1 for one.
    self->log_.Record(
        Op::Fill, {color->alpha, color->red, color->green, color->blue, rect == nullptr ? 0 : 1});
    if (const auto fault = self->faults_.Next(Op::Fill)) {
        return fault->error;
    }
    World* target = self->WorldFor(world);
    // Only a whole world lent by this host can be filled; any rectangle is refused, even one that
    // would cover the full image.
    if (target == nullptr || rect != nullptr) {
        self->violations_.push_back("fill asked for a world or rectangle the host did not lend");
        return UNKNOWN_ARGUMENT;
    }
    target->Fill(*color);
    return PF_Err_NONE;
}

char* PF_CALLBACK Host::Strcpy(char* dst, const char* src)
{
    if (Host* self = ActiveFor("utils.ansi.strcpy")) {
        self->log_.Record(Op::Strcpy, {}, src);
        // strlen leaves out the terminating NUL, so a text of exactly PF_MAX_EFFECT_PARAM_NAME_LEN
        // characters is still accepted.
        if (std::strlen(src) > PF_MAX_EFFECT_PARAM_NAME_LEN) {
            self->violations_.push_back("ansi.strcpy of a text longer than a parameter name");
        }
    }
    return std::strcpy(dst, src);
}

SPErr PF_CALLBACK Host::AcquireSuite(const char* name, int32_t version, const void** suite)
{
    Host* self = ActiveFor("SPBasicSuite.AcquireSuite");
    if (self == nullptr) {
        return SUITE_NOT_FOUND;
    }
    const std::string key = SuiteKey(name, version);
    self->log_.Record(Op::AcquireSuite, {version}, name ? name : "");
    // The plan is matched by name alone, so a fault for a suite hits every version of it.
    if (const auto fault = self->faults_.Next(Op::AcquireSuite, name ? name : "")) {
        if (!fault->null_suite) {
            return fault->error;
        }
        *suite = nullptr;
        // The module was told the call succeeded, so it owes a release even though it got a null
        // suite.
        self->held_suites_.insert(key);
        return PF_Err_NONE;
    }
    // Name and version must both match; another version of a served suite is answered as not
    // found.
    if (key == SuiteKey(kPFWorldSuite, kPFWorldSuiteVersion2)) {
        *suite = &self->world_suite_;
    } else if (key == SuiteKey(kPFANSISuite, kPFANSISuiteVersion1)) {
        *suite = &self->ansi_suite_;
    } else {
        return SUITE_NOT_FOUND;
    }
    self->held_suites_.insert(key);
    return PF_Err_NONE;
}

SPErr PF_CALLBACK Host::ReleaseSuite(const char* name, int32_t version)
{
    Host* self = ActiveFor("SPBasicSuite.ReleaseSuite");
    if (self == nullptr) {
        return SUITE_NOT_FOUND;
    }
    self->log_.Record(Op::ReleaseSuite, {version}, name ? name : "");
    const auto held = self->held_suites_.find(SuiteKey(name, version));
    if (held == self->held_suites_.end()) {
        self->violations_.push_back("released a suite it did not hold: " + SuiteKey(name, version));
        return SUITE_NOT_FOUND;
    }
    // Erasing by iterator gives up one hold. Erasing by key would drop them all, and a suite
    // acquired twice but released once would go unnoticed.
    self->held_suites_.erase(held);
    return PF_Err_NONE;
}

PF_Err PF_CALLBACK Host::GetPixelFormat(const PF_EffectWorld* world, PF_PixelFormat* format)
{
    Host* self = ActiveFor("PF World Suite.PF_GetPixelFormat");
    if (self == nullptr) {
        return UNKNOWN_ARGUMENT;
    }
    self->log_.Record(Op::GetPixelFormat);
    if (const auto fault = self->faults_.Next(Op::GetPixelFormat)) {
        return fault->error;
    }
    // The world must be known before the override counts, so a world that was not lent is refused
    // even with a format set. The override then applies to the output and the layer alike.
    World* known = self->WorldFor(world);
    if (known == nullptr) {
        return UNKNOWN_ARGUMENT;
    }
    *format = self->format_override_.value_or(known->format());
    return PF_Err_NONE;
}

int32_t PF_CALLBACK Host::Sprintf(char* buffer, const char* format, ...)
{
    Host* self = ActiveFor("PF ANSI Suite.sprintf");
    if (self == nullptr) {
        return 0;
    }
    // return_msg is the one buffer whose size is known here. Any other is left unwritten, and the
    // log gets the raw format string instead of the formatted text.
    if (buffer != self->out_data_.return_msg) {
        self->log_.Record(Op::Sprintf, {}, format);
        self->violations_.push_back("sprintf into a buffer other than return_msg");
        return 0;
    }
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, sizeof self->out_data_.return_msg, format, args);
    va_end(args);
    self->log_.Record(Op::Sprintf, {written}, buffer);
    // vsnprintf returns the length the full text needs, without its NUL, so a result equal to the
    // array size is already too long: in an array of 100 bytes, 99 characters fit and 100 are cut.
    if (written < 0 || written >= static_cast<int>(sizeof self->out_data_.return_msg)) {
        self->violations_.push_back("sprintf text does not fit return_msg");
    }
    return written;
}

} // namespace host
