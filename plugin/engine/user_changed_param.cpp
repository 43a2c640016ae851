// UserChangedParam: the "Flush Buffer" button confirms, then empties the table.
#include "commands.h"
#include "flush_notice.h"
#include "frame_table.h"
#include "plugin_ids.h"

PF_Err UserChangedParam(PF_InData* /*in_data*/, PF_OutData* /*out_data*/, PF_ParamDef* /*params*/[],
                        const PF_UserChangedParamExtra* extra)
{
    if (extra == nullptr || extra->param_index != PARAM_FLUSH_BUFFER) {
        return PF_Err_NONE;
    }
    ShowFlushNotice("Buffer Flushed", "Display");
    ClearFrameColorTable();
    return PF_Err_NONE;
}
