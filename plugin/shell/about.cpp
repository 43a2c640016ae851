// About: "<name> - v<major>.<minor>\r\r<description>" into return_msg.
#include "commands.h"
#include "description.h"
#include "string_table.h"
#include "suite_handler.h"
#include "version.h"

namespace {

constexpr const char* ABOUT_FORMAT = "%s - v%d.%d\r\r%s";

// Each division by ten drops one digit, so 0 to 9 give 1 and 10 gives 2; a minus sign would not be
// counted.
constexpr int32_t DecimalDigits(int32_t value)
{
    int32_t digits = 1;
    for (; value >= 10; value /= 10) {
        ++digits;
    }
    return digits;
}

// Name, " - v", major, ".", minor, "\r\r", description.
constexpr int32_t ABOUT_TEXT_LENGTH =
    static_cast<int32_t>(sizeof(PLUGIN_NAME) - 1) + 4 + DecimalDigits(MAJOR_VERSION) + 1 +
    DecimalDigits(MINOR_VERSION) + 2 + static_cast<int32_t>(sizeof(PLUGIN_DESCRIPTION) - 1);

// sprintf gets no buffer size, so the bound is proved here: 14 + 4 + 1 + 1 + 1 + 2 + 109
// characters make 132, or 133 with the terminator, against 256.
static_assert(ABOUT_TEXT_LENGTH + 1 <= static_cast<int32_t>(sizeof(PF_OutData::return_msg)),
              "the About text and its terminator must fit return_msg");

} // namespace

PF_Err About(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* /*params*/[],
             PF_LayerDef* /*output*/)
{
    // Throws on a null broker; otherwise its destructor releases the suite on return.
    SuiteHandler suites(in_data->pica_basicP);
    const char* description = GetStringPtr(STR_DESCRIPTION);
    const char* name = GetStringPtr(STR_NAME);
    suites.ANSICallbacksSuite1()->sprintf(out_data->return_msg, ABOUT_FORMAT, name,
                                          static_cast<int>(MAJOR_VERSION),
                                          static_cast<int>(MINOR_VERSION), description);
    return PF_Err_NONE;
}
