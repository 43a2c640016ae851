// The compositing host's effect interface, as this plug-in sees it.
//
// Every host record, callback, suite and constant the plug-in touches is
// declared here and nowhere else, in the host's own names. Only the members
// the plug-in reads or writes are present. Building against the host
// vendor's headers would replace this one file.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#define PF_CALLBACK __cdecl
#else
#define PF_CALLBACK
#endif

// ---------------------------------------------------------------------------
// Scalars

typedef int32_t PF_Err;         // error code; PF_Err_NONE is success
typedef int32_t PF_Cmd;         // command selector passed to the entry point
typedef int32_t PF_ParamIndex;  // position in the parameter array
typedef int32_t PF_ParamType;   // kind of a declared parameter
typedef int32_t PF_ParamFlags;  // PF_ParamFlag_* bits
typedef int32_t PF_PUIFlags;    // user-interface flags of a parameter
typedef int32_t PF_OutFlags;    // PF_OutFlag_* bits reported at global setup
typedef int32_t PF_PixelFormat; // four-character pixel format code
typedef void* PF_ProgPtr;       // host's opaque handle for one effect instance
typedef int32_t SPErr;          // error code of the basic suite

// ---------------------------------------------------------------------------
// Error codes

enum : PF_Err {
    PF_Err_NONE = 0,                // success
    PF_Err_BAD_CALLBACK_PARAM = 516 // raised by the plug-in when a suite is missing
};

// ---------------------------------------------------------------------------
// Command selectors the plug-in answers; every other code is a no-op.

enum : PF_Cmd {
    PF_Cmd_ABOUT = 0,               // write the About text into return_msg
    PF_Cmd_GLOBAL_SETUP = 1,        // report version and capability flags
    PF_Cmd_PARAMS_SETUP = 4,        // declare the effect's parameters
    PF_Cmd_RENDER = 11,             // render one frame into the output world
    PF_Cmd_USER_CHANGED_PARAM = 13, // a supervised parameter changed
    PF_Cmd_UPDATE_PARAMS_UI = 14    // the host may refresh parameter UI
};

// ---------------------------------------------------------------------------
// Flags, parameter types and defaults

enum : PF_OutFlags {
    PF_OutFlag_DEEP_COLOR_AWARE = 0x02000000 // accepts 16 bits per channel
};

enum : PF_ParamFlags {
    PF_ParamFlag_SUPERVISE = 64 // host sends PF_Cmd_USER_CHANGED_PARAM on change
};

enum : PF_ParamType {
    PF_Param_LAYER = 0,  // a layer chosen by the user
    PF_Param_POPUP = 7,  // a list of choices, value numbered from 1
    PF_Param_BUTTON = 15 // a push button
};

enum : int32_t {
    PF_LayerDefault_NONE = 0 // a layer parameter starts with no layer chosen
};

enum : PF_PixelFormat {
    PF_PixelFormat_ARGB32 = 0x62677261, // PF_Pixel, 8 bits per channel
    PF_PixelFormat_ARGB64 = 0x36316561, // PF_Pixel16, 16 bits per channel
    PF_PixelFormat_INVALID = 0x66646162 // no format obtained
};

enum : int32_t {
    PF_MAX_CHAN8 = 255,   // white in an 8-bit channel
    PF_MAX_CHAN16 = 32768 // white in a 16-bit channel
};

enum : int32_t {
    PF_MAX_EFFECT_MSG_LEN = 255 // longest text in PF_OutData::return_msg
};

// ---------------------------------------------------------------------------
// Pixels and images

// One 8-bit pixel, channels in memory order alpha, red, green, blue.
struct PF_Pixel {
    uint8_t alpha;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// One 16-bit pixel, channels in memory order alpha, red, green, blue.
struct PF_Pixel16 {
    uint16_t alpha;
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};

// An image lent by the host. Pixel (x, y) lies at data + y * rowbytes +
// x * pixel size; the host owns the memory.
struct PF_LayerDef {
    void* data;       // address of pixel (0, 0); null when there is no image
    int32_t rowbytes; // bytes from one row to the next, padding included
    int32_t width;    // pixels per row
    int32_t height;   // rows
    int32_t dephault; // layer parameters only: PF_LayerDefault_* choice
};

typedef PF_LayerDef PF_EffectWorld;

// A rectangle in pixels; the plug-in only ever passes none (null).
struct PF_Rect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// ---------------------------------------------------------------------------
// Parameter definitions

// A push button.
struct PF_ButtonDef {
    int32_t value; // unused by buttons; stays 0
    union {
        const char* namesptr; // label shown on the button; lives as long as the module
    } u;
};

// A popup menu.
struct PF_PopupDef {
    int32_t value;       // current choice, 1-based
    int16_t num_choices; // number of choices in namesptr
    int16_t dephault;    // default choice, 1-based
    union {
        const char* namesptr; // choices separated by '|'; lives as long as the module
    } u;
};

enum : int32_t {
    PF_MAX_EFFECT_PARAM_NAME_LEN = 31 // longest parameter name
};

// One parameter: declared at PF_Cmd_PARAMS_SETUP, passed with every command
// in the parameter array, and filled by checkout_param.
struct PF_ParamDef {
    union {
        int32_t id; // the parameter's stable id; equals its index here
    } uu;
    PF_PUIFlags ui_flags;                        // user-interface flags
    PF_ParamType param_type;                     // PF_Param_*
    char name[PF_MAX_EFFECT_PARAM_NAME_LEN + 1]; // shown in the effect controls
    PF_ParamFlags flags;                         // PF_ParamFlag_*
    union {
        PF_LayerDef ld;        // PF_Param_LAYER: the layer image
        PF_ButtonDef button_d; // PF_Param_BUTTON
        PF_PopupDef pd;        // PF_Param_POPUP
    } u;
};

typedef PF_ParamDef* PF_ParamList[];

// Extra record of PF_Cmd_USER_CHANGED_PARAM.
struct PF_UserChangedParamExtra {
    PF_ParamIndex param_index; // which parameter changed
};

// ---------------------------------------------------------------------------
// Callbacks

// Called by the plug-in during a command; effect_ref identifies the instance.
struct PF_InteractCallbacks {
    // Lends the value of parameter `index` at `what_time`; for a layer, the
    // image in the output's pixel format (data null when there is none).
    // Every successful or failed check-out is followed by checkin_param.
    PF_Err(PF_CALLBACK* checkout_param)(PF_ProgPtr effect_ref, PF_ParamIndex index,
                                        int32_t what_time, int32_t time_step, uint32_t time_scale,
                                        PF_ParamDef* param);
    // Returns a record obtained from checkout_param.
    PF_Err(PF_CALLBACK* checkin_param)(PF_ProgPtr effect_ref, PF_ParamDef* param);
    // Declares a parameter at PF_Cmd_PARAMS_SETUP; index -1 appends it.
    PF_Err(PF_CALLBACK* add_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, PF_ParamDef* def);
    // Reports `current` of `total` work done; the plug-in ignores the result.
    PF_Err(PF_CALLBACK* progress)(PF_ProgPtr effect_ref, int32_t current, int32_t total);
};

// String helpers the host lends to the plug-in.
struct PF_ANSICallbacks {
    // Copies the NUL-terminated `src` into `dst`; returns dst.
    char*(PF_CALLBACK* strcpy)(char* dst, const char* src);
};

// Image utilities the host lends to the plug-in.
struct PF_UtilCallbacks {
    // Sets every pixel of `world` (or of `rect` when not null) to `color`,
    // converted to the world's depth.
    PF_Err(PF_CALLBACK* fill)(PF_ProgPtr effect_ref, const PF_Pixel* color, const PF_Rect* rect,
                              PF_EffectWorld* world);
    PF_ANSICallbacks ansi; // string helpers
};

// ---------------------------------------------------------------------------
// Suites

// The host's suite broker; suites are found by name and version.
struct SPBasicSuite {
    // Stores the suite in *suite and returns 0, or returns an error.
    SPErr(PF_CALLBACK* AcquireSuite)(const char* name, int32_t version, const void** suite);
    // Gives back a suite obtained from AcquireSuite.
    SPErr(PF_CALLBACK* ReleaseSuite)(const char* name, int32_t version);
};

#define kPFWorldSuite "PF World Suite"
#define kPFWorldSuiteVersion2 2

// Image queries.
struct PF_WorldSuite2 {
    // Stores the pixel format of `world` in *pixel_format.
    PF_Err(PF_CALLBACK* PF_GetPixelFormat)(const PF_EffectWorld* world,
                                           PF_PixelFormat* pixel_format);
};

#define kPFANSISuite "PF ANSI Suite"
#define kPFANSISuiteVersion1 1

// C library functions served by the host.
struct PF_ANSICallbacksSuite1 {
    // Formats into `buffer`, which the caller sizes; returns the length.
    int32_t(PF_CALLBACK* sprintf)(char* buffer, const char* format, ...);
};

// ---------------------------------------------------------------------------
// Command records

// What the host tells the plug-in with every command.
struct PF_InData {
    PF_InteractCallbacks inter; // parameter and progress callbacks
    PF_UtilCallbacks* utils;    // fill and string helpers
    PF_ProgPtr effect_ref;      // passed back with every callback
    int32_t current_time;       // time being rendered, in time_scale units
    int32_t time_step;          // duration of one frame, in time_scale units
    uint32_t time_scale;        // units per second
    SPBasicSuite* pica_basicP;  // suite broker; may be null
};

// What the plug-in tells the host back.
struct PF_OutData {
    uint32_t my_version;                        // set at global setup
    PF_OutFlags out_flags;                      // set at global setup
    int32_t num_params;                         // set at parameter setup
    char return_msg[PF_MAX_EFFECT_MSG_LEN + 1]; // About text, NUL-terminated
};

// ---------------------------------------------------------------------------
// Per-command access to suites: acquires each suite on first request, keeps
// it, and releases everything it acquired when it ends. Throws the bare error
// code PF_Err_BAD_CALLBACK_PARAM when the broker or a suite is missing.

class SuiteHandler {
  public:
    explicit SuiteHandler(SPBasicSuite* basic); // throws when basic is null
    ~SuiteHandler();                            // releases every acquired suite
    SuiteHandler(const SuiteHandler&) = delete;
    SuiteHandler& operator=(const SuiteHandler&) = delete;

    SPBasicSuite* Pica() const;                          // the broker itself
    const PF_ANSICallbacksSuite1* ANSICallbacksSuite1(); // "PF ANSI Suite" 1

  private:
    SPBasicSuite* basic_;
    const PF_ANSICallbacksSuite1* ansi_;
};

// ---------------------------------------------------------------------------
// The module's single export.

#if defined(_WIN32)
#define PF_EXPORT __declspec(dllexport)
#else
#define PF_EXPORT __attribute__((visibility("default")))
#endif

typedef PF_Err(PF_CALLBACK* PF_EntryPointFunc)(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                                               PF_ParamDef* params[], PF_LayerDef* output,
                                               void* extra);
