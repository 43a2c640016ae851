// UpdateParamsUI: the effect's controls never change their look.
#include "commands.h"

PF_Err UpdateParamsUI(PF_InData* /*in_data*/, PF_OutData* /*out_data*/, PF_ParamDef* /*params*/[],
                      void* /*extra*/)
{
    return PF_Err_NONE;
}
