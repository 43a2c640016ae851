// The module's single export, through which the host sends every command.
#pragma once

#include "host_interface.h"

extern "C" PF_EXPORT PF_Err PF_CALLBACK EntryPointFunc(PF_Cmd cmd, PF_InData* in_data,
                                                       PF_OutData* out_data, PF_ParamDef* params[],
                                                       PF_LayerDef* output, void* extra);
