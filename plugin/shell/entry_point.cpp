// The module's single export: routes each host command to its handler.
#include "entry_point.h"

#include "commands.h"

namespace {

PF_Err Dispatch(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                PF_LayerDef* output, void* extra)
{
    switch (cmd) {
    case PF_Cmd_ABOUT:
        return About(in_data, out_data, params, output);
    case PF_Cmd_GLOBAL_SETUP:
        return GlobalSetup(in_data, out_data, params, output);
    case PF_Cmd_PARAMS_SETUP:
        return ParamsSetup(in_data, out_data, params, output);
    case PF_Cmd_RENDER:
        return Render(in_data, out_data, params, output);
    // What extra points to depends on the command, so it is cast only in this case.
    case PF_Cmd_USER_CHANGED_PARAM:
        return UserChangedParam(in_data, out_data, params,
                                static_cast<const PF_UserChangedParamExtra*>(extra));
    case PF_Cmd_UPDATE_PARAMS_UI:
        return UpdateParamsUI(in_data, out_data, params, extra);
    default:
        return PF_Err_NONE;
    }
}

} // namespace

extern "C" PF_EXPORT PF_Err PF_CALLBACK EntryPointFunc(PF_Cmd cmd, PF_InData* in_data,
                                                       PF_OutData* out_data, PF_ParamDef* params[],
                                                       PF_LayerDef* output, void* extra)
{
    PF_Err result = PF_Err_NONE;
    // Handlers report a missing suite by throwing; unwinding runs their SuiteHandler destructors
    // before the code becomes the return value, so the host sees an ordinary error.
    try {
        result = Dispatch(cmd, in_data, out_data, params, output, extra);
    } catch (PF_Err thrown) {
        // The catch matches the exact type int32_t, so code that throws must write PF_Err{...}; a
        // bare enumerator has its enum's type and would pass this catch by.
        result = thrown;
    }
    return result;
}
