// GlobalSetup: the version and capability flags the host records.
#include "commands.h"
#include "version.h"

PF_Err GlobalSetup(PF_InData* /*in_data*/, PF_OutData* out_data, PF_ParamDef* /*params*/[],
                   PF_LayerDef* /*output*/)
{
    out_data->my_version = PACKED_VERSION;
    out_data->out_flags = GLOBAL_OUT_FLAGS;
    return PF_Err_NONE;
}
