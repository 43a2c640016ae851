// ParamsSetup: declares "Footage Layer", "Flush Buffer" and "Mode".
#include "commands.h"
#include "plugin_ids.h"

#include <cstring>

namespace {

constexpr const char* FLUSH_LABEL = "Flush";
// The number of choices between the bars must equal MODE_CHOICE_COUNT.
constexpr const char* MODE_CHOICES = "Color|Luminance";
constexpr int16_t MODE_CHOICE_COUNT = 2;
constexpr int32_t APPEND_PARAM = -1;

void DefineFootageLayer(PF_InData* in_data, PF_ParamDef* def)
{
    def->param_type = PF_Param_LAYER;
    in_data->utils->ansi.strcpy(def->name, "Footage Layer");
    def->u.ld.dephault = PF_LayerDefault_NONE;
    def->uu.id = PARAM_FOOTAGE_LAYER;
}

void DefineFlushButton(PF_InData* in_data, PF_ParamDef* def)
{
    def->param_type = PF_Param_BUTTON;
    in_data->utils->ansi.strcpy(def->name, "Flush Buffer");
    def->u.button_d.u.namesptr = FLUSH_LABEL;
    // Without this flag the host would not report clicks, and UserChangedParam would not get to
    // empty the table.
    def->flags = PF_ParamFlag_SUPERVISE;
    def->uu.id = PARAM_FLUSH_BUFFER;
}

void DefineModePopup(PF_InData* in_data, PF_ParamDef* def)
{
    def->param_type = PF_Param_POPUP;
    in_data->utils->ansi.strcpy(def->name, "Mode");
    def->u.pd.num_choices = MODE_CHOICE_COUNT;
    def->u.pd.dephault = MODE_COLOR;
    // The cleared record holds 0 here, which is no valid choice, as choices count from 1.
    def->u.pd.value = def->u.pd.dephault;
    def->u.pd.u.namesptr = MODE_CHOICES;
    def->uu.id = PARAM_MODE;
}

typedef void (*DefineParam)(PF_InData* in_data, PF_ParamDef* def);

// Parameters are appended in this order, and Render indexes params by PARAM_MODE, so the order
// must agree with the ids.
constexpr DefineParam DEFINITIONS[] = {DefineFootageLayer, DefineFlushButton, DefineModePopup};

} // namespace

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* /*params*/[],
                   PF_LayerDef* /*output*/)
{
    PF_ParamDef def;
    for (DefineParam define : DEFINITIONS) {
        // One record serves all three definitions; without clearing, the button's SUPERVISE flag
        // would carry over into the popup.
        std::memset(&def, 0, sizeof def);
        define(in_data, &def);
        const PF_Err err = in_data->inter.add_param(in_data->effect_ref, APPEND_PARAM, &def);
        if (err != PF_Err_NONE) {
            return err;
        }
    }
    // Reached only when every parameter was accepted; a failure above leaves num_params untouched.
    out_data->num_params = PARAM_COUNT;
    return PF_Err_NONE;
}
