// Our host: plays the compositing application for one effect instance. It
// serves the input record, callbacks and suites to a module's entry point,
// owns the output world, the footage layer and the parameter array, records
// every operation the module asks for, can make any of them fail, and checks
// the module's side of the contract after every command.
//
// It plays the application for this effect's parameter set: the array it
// passes holds the input layer, "Footage Layer", "Flush Buffer" and "Mode"
// at the indices plugin_ids.h names (shared with the plug-in, since the
// indices are part of what both sides agree on), and the layer it lends is
// the one at PARAM_FOOTAGE_LAYER.
#pragma once

#include "call_log.h"
#include "fault_plan.h"
#include "host_interface.h"
#include "plugin_ids.h"
#include "world.h"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace host {

inline constexpr int32_t PARAM_SLOTS = PARAM_COUNT; // input, footage layer, button, mode

class Host {
  public:
    explicit Host(PF_EntryPointFunc entry);
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Sends one command; the contract is checked when it returns.
    PF_Err Send(PF_Cmd cmd, void* extra = nullptr);
    PF_Err About() { return Send(PF_Cmd_ABOUT); }
    PF_Err GlobalSetup() { return Send(PF_Cmd_GLOBAL_SETUP); }
    PF_Err ParamsSetup() { return Send(PF_Cmd_PARAMS_SETUP); }
    PF_Err Render() { return Send(PF_Cmd_RENDER); }
    PF_Err UserChangedParam(PF_ParamIndex index);
    PF_Err UpdateParamsUI() { return Send(PF_Cmd_UPDATE_PARAMS_UI); }

    // The output record as the module left it.
    PF_OutData& out_data() { return out_data_; }

    // Time: frame `frame` at `step` units per frame, `scale` units per second.
    void SetFrame(int32_t frame, int32_t step, uint32_t scale);
    void SetTime(int32_t current_time, int32_t step, uint32_t scale);
    // The layer's duration in frames, told to the module as total_time;
    // until set, the layer lasts to the end of the frame being rendered.
    void SetDuration(int32_t frames) { duration_frames_ = frames; }
    void SetMode(int32_t mode) { params_[PARAM_MODE].u.pd.value = mode; }

    World& output() { return output_; }
    void SetOutput(World world) { output_ = std::move(world); }
    // The image lent for the footage layer; none lends a record with data null.
    void SetLayer(World world) { layer_ = std::move(world); }
    void ClearLayer() { layer_.reset(); }
    World* layer() { return layer_ ? &*layer_ : nullptr; }

    // What PF_GetPixelFormat reports instead of the output's own format.
    void OverridePixelFormat(std::optional<PF_PixelFormat> format) { format_override_ = format; }
    // Hand the module no basic suite at all (pica_basicP null).
    void SetBasicSuiteAvailable(bool available);

    FaultPlan& faults() { return faults_; }
    CallLog& log() { return log_; }
    // Every parameter the module declared with add_param, in order.
    const std::vector<PF_ParamDef>& declared_params() const { return declared_; }
    // Broken promises of the last command; empty when it kept the contract.
    const std::vector<std::string>& violations() const { return violations_; }

    // Called by the table entries a module must never call (the audio and
    // sampling callbacks, the other suite functions and so on): a contract
    // violation of the command running on this thread, naming the entry.
    static void RecordForbiddenCall(const char* entry);

  private:
    static Host* FromRef(PF_ProgPtr effect_ref);
    // The host whose command runs on this thread, for the callbacks that are
    // given no effect_ref (the suites, strcpy, the forbidden entries). Outside
    // a command there is none: the call is recorded as a violation naming
    // `callback`, reported by the next command any host checks, and the
    // callback answers with an error instead of touching a host.
    static Host* ActiveFor(const char* callback);

    static PF_Err PF_CALLBACK CheckoutParam(PF_ProgPtr ref, PF_ParamIndex index, int32_t time,
                                            int32_t step, uint32_t scale, PF_ParamDef* param);
    static PF_Err PF_CALLBACK CheckinParam(PF_ProgPtr ref, PF_ParamDef* param);
    static PF_Err PF_CALLBACK AddParam(PF_ProgPtr ref, PF_ParamIndex index, PF_ParamDef* def);
    static PF_Err PF_CALLBACK Progress(PF_ProgPtr ref, int32_t current, int32_t total);
    static PF_Err PF_CALLBACK FillWorld(PF_ProgPtr ref, const PF_Pixel* color, const PF_Rect* rect,
                                        PF_EffectWorld* world);
    static char* PF_CALLBACK Strcpy(char* dst, const char* src);
    static SPErr PF_CALLBACK AcquireSuite(const char* name, int32_t version, const void** suite);
    static SPErr PF_CALLBACK ReleaseSuite(const char* name, int32_t version);
    static PF_Err PF_CALLBACK GetPixelFormat(const PF_EffectWorld* world, PF_PixelFormat* format);
    static int32_t PF_CALLBACK Sprintf(char* buffer, const char* format, ...);

    void ServeForbiddenEntries();
    // What the application states in PF_InData before every command.
    void DescribeCommand();
    void CheckContract();
    World* WorldFor(const PF_EffectWorld* def);

    PF_EntryPointFunc entry_;
    PF_InData in_data_{};
    PF_OutData out_data_{};
    PF_UtilCallbacks utils_{};
    SPBasicSuite basic_{};
    PF_WorldSuite2 world_suite_{};
    PF_ANSICallbacksSuite1 ansi_suite_{};
    std::array<PF_ParamDef, PARAM_SLOTS> params_{};
    std::array<PF_ParamDef*, PARAM_SLOTS> param_ptrs_{};

    World output_;
    std::optional<World> layer_;
    std::optional<PF_PixelFormat> format_override_;
    int32_t duration_frames_ = 0;

    FaultPlan faults_;
    CallLog log_;
    std::vector<PF_ParamDef> declared_;
    std::multiset<std::string> held_suites_;
    std::set<const PF_ParamDef*> checked_out_;
    std::vector<std::string> violations_;
};

} // namespace host
