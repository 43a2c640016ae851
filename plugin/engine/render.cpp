// Render: average the footage layer at the current time, record it under the
// frame's number, and draw every recorded frame as a column of the output.
#include "commands.h"
#include "draw.h"
#include "frame_index.h"
#include "frame_table.h"
#include "plugin_ids.h"
#include "sample.h"
#include "suite_handler.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr PF_Pixel OPAQUE_BLACK{255, 0, 0, 0};
constexpr int32_t PROGRESS_SCALE = 100;

struct ColumnProgress {
    PF_InData* in_data;
    int32_t total; // the output's last column index
};

// width - 1, without overflow at the most negative width.
int32_t LastColumn(int32_t width)
{
    return width == INT32_MIN ? INT32_MIN : width - 1;
}

void ReportColumn(void* context, int32_t column)
{
    const auto* progress = static_cast<const ColumnProgress*>(context);
    progress->in_data->inter.progress(progress->in_data->effect_ref, column, progress->total);
}

} // namespace

// The steps share one error code, and the first host error is the one kept
// and returned: a host call that does work (acquiring the suite, the pixel
// format, the fill, the check-out) runs only while the code is still
// PF_Err_NONE. The check-in always runs, because every check-out must be
// given back; it is made even when the check-out failed or never ran, and
// its error counts only when none came before. Progress is reported
// whatever the error, and its result is ignored. Storing the colour and
// drawing the palette need no host call, so they run regardless: after a
// failure the frame's entry is still defined (black, nothing having been
// added), and so is the palette in any output whose format was obtained.
PF_Err Render(PF_InData* in_data, PF_OutData* /*out_data*/, PF_ParamDef* params[],
              PF_LayerDef* output)
{
    SuiteHandler suites(in_data->pica_basicP);
    PF_Err err = PF_Err_NONE;
    PF_PixelFormat format = PF_PixelFormat_INVALID;

    const PF_WorldSuite2* world_suite = nullptr;
    const void* acquired = nullptr;
    err = suites.Pica()->AcquireSuite(kPFWorldSuite, kPFWorldSuiteVersion2, &acquired);
    const bool suite_held = err == PF_Err_NONE;
    world_suite = static_cast<const PF_WorldSuite2*>(acquired);
    if (suite_held && world_suite == nullptr) {
        err = PF_Err_BAD_CALLBACK_PARAM;
    }
    if (err == PF_Err_NONE) {
        err = world_suite->PF_GetPixelFormat(output, &format);
    }

    const int32_t frame = FrameIndexForTime(in_data->current_time, in_data->time_step);
    const int32_t mode = params[PARAM_MODE]->u.pd.value;

    if (err == PF_Err_NONE) {
        err = in_data->utils->fill(in_data->effect_ref, &OPAQUE_BLACK, nullptr, output);
    }

    PF_ParamDef layer;
    std::memset(&layer, 0, sizeof layer);
    if (err == PF_Err_NONE) {
        err = in_data->inter.checkout_param(in_data->effect_ref, PARAM_FOOTAGE_LAYER,
                                            in_data->current_time, in_data->time_step,
                                            in_data->time_scale, &layer);
    }
    // Then every step before it succeeded too.
    const bool layer_checked_out = err == PF_Err_NONE;

    in_data->inter.progress(in_data->effect_ref, 0, PROGRESS_SCALE);
    ColumnProgress progress{in_data, LastColumn(output->width)};
    const SampleResult sample =
        SampleAverageColor(&layer.u.ld, format, layer_checked_out, ReportColumn, &progress);

    const PF_Err checkin_err = in_data->inter.checkin_param(in_data->effect_ref, &layer);
    if (err == PF_Err_NONE) {
        err = checkin_err;
    }

    StoreFrameColor(frame, sample.average);
    DrawPalette(output, format, mode);
    in_data->inter.progress(in_data->effect_ref, PROGRESS_SCALE, PROGRESS_SCALE);

    if (suite_held) {
        suites.Pica()->ReleaseSuite(kPFWorldSuite, kPFWorldSuiteVersion2);
    }
    return err;
}
