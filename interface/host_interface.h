// The compositing application's effect interface, as this plug-in meets it.
//
// Binary layout: every record, callback table and suite below is laid out
// exactly as the application lays it out on 64-bit Windows (x64), member for
// member: the same order, the same widths, natural alignment, no packing.
// With fixed-width integer types the layout is the same on Linux x86-64, so
// the Windows module, the Linux module and our own host share this one file.
// The application's "long" is 32 bits everywhere; pointers are 8 bytes.
// Members the plug-in never touches are declared all the same, by the
// interface's own names, because the application passes, fills and reads the
// whole record; the static_asserts at the end pin each size and the offset
// of every member that the plug-in or our host reads or writes.
//
// Threading: the application calls the module one command at a time, on the
// thread that sends the command. Every callback below is called by the
// plug-in on that thread, during that command, and only from the commands
// its tag names. The frame colour table and the sampling scratch in the plug-in
// rely on commands never overlapping.
//
// Declarations only: no logic lives here.
#pragma once

#include <cstddef>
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
typedef int32_t PF_OutFlags2;   // the second word of out flags
typedef int32_t PF_InFlags;     // PF_InFlag_* bits the application sets
typedef int32_t PF_Quality;     // render quality the application asks for
typedef int32_t PF_Field;       // which field of interlaced footage is rendered
typedef int32_t PF_Fixed;       // 16.16 fixed point
typedef int32_t PF_WorldFlags;  // PF_WorldFlag_* bits of an image
typedef int32_t PF_PixelFormat; // four-character pixel format code
typedef void* PF_ProgPtr;       // the application's opaque handle for one effect instance
typedef void* PF_Handle;        // memory the application allocates and moves
typedef int32_t SPErr;          // error code of the basic suite

// A callback table entry the plug-in never calls. The entry keeps its place
// and width; the real function takes arguments of its own.
typedef void(PF_CALLBACK* PF_UnusedCallback)(void);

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
    PF_Cmd_UPDATE_PARAMS_UI = 14    // the application may refresh parameter UI
};

// ---------------------------------------------------------------------------
// Flags, parameter types and defaults

enum : PF_OutFlags {
    PF_OutFlag_DEEP_COLOR_AWARE = 0x02000000 // accepts 16 bits per channel
};

enum : PF_ParamFlags {
    PF_ParamFlag_SUPERVISE = 64 // the application sends PF_Cmd_USER_CHANGED_PARAM on change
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
    PF_MAX_EFFECT_MSG_LEN = 255,       // longest text in PF_OutData::return_msg
    PF_MAX_EFFECT_NAME_LEN = 31,       // longest effect name in PF_OutData::name
    PF_MAX_EFFECT_PARAM_NAME_LEN = 31, // longest parameter name
};

// ---------------------------------------------------------------------------
// Small value records

// A rectangle in pixels, right and bottom exclusive.
struct PF_Rect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// A point in pixels.
struct PF_Point {
    int32_t h; // horizontal
    int32_t v; // vertical
};

// A ratio, such as a downsample factor or a pixel aspect ratio.
struct PF_RationalScale {
    int32_t num;
    uint32_t den;
};

// The interface's version, major and minor.
struct PF_SpecVersion {
    int16_t major;
    int16_t minor;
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

// An image lent by the application: the output of a command, or a layer
// checked out by checkout_param. Pixel (x, y) lies at data + y * rowbytes +
// x * pixel size; the application owns the memory and the record.
struct PF_LayerDef {
    void* reserved0;
    void* reserved1;
    PF_WorldFlags world_flags;
    void* data;          // address of pixel (0, 0); null when there is no image
    int32_t rowbytes;    // bytes from one row to the next, padding included
    int32_t width;       // pixels per row
    int32_t height;      // rows
    PF_Rect extent_hint; // the part the application needs; set by the application
    void* platform_ref;
    int32_t reserved_long1;
    void* reserved_long4;
    PF_RationalScale pix_aspect_ratio; // set by the application; 1/1 for square pixels
    void* reserved_long2;
    int32_t origin_x; // set by the application: where pixel (0, 0) sits in the layer
    int32_t origin_y;
    int32_t reserved_long3;
    int32_t dephault; // layer parameters only: the PF_LayerDefault_* choice
};

typedef PF_LayerDef PF_EffectWorld;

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
    int32_t value;       // current choice, 1-based; read by Render
    int16_t num_choices; // number of choices in namesptr
    int16_t dephault;    // default choice, 1-based
    union {
        const char* namesptr; // choices separated by '|'; lives as long as the module
    } u;
};

// The value of one parameter. The application sizes the union by its
// largest kind, the layer; the plug-in uses these three.
union PF_ParamDefUnion {
    PF_LayerDef ld;        // PF_Param_LAYER: the layer image
    PF_ButtonDef button_d; // PF_Param_BUTTON
    PF_PopupDef pd;        // PF_Param_POPUP
};

// One parameter: declared with add_param at PF_Cmd_PARAMS_SETUP, passed with
// every command in the parameter array, and filled by checkout_param. A
// record the plug-in hands to the application is zeroed whole first: the
// application reads and writes all 176 bytes.
struct PF_ParamDef {
    union {
        int32_t id;           // the parameter's stable id; equals its index here
        int32_t change_flags; // set by the application on some commands
    } uu;
    PF_PUIFlags ui_flags;                        // user-interface flags
    int16_t ui_width;                            // custom UI width; unused here
    int16_t ui_height;                           // custom UI height; unused here
    PF_ParamType param_type;                     // PF_Param_*
    char name[PF_MAX_EFFECT_PARAM_NAME_LEN + 1]; // shown in the effect controls
    PF_ParamFlags flags;                         // PF_ParamFlag_*
    int32_t unused;
    PF_ParamDefUnion u;
};

// Extra record of PF_Cmd_USER_CHANGED_PARAM.
struct PF_UserChangedParamExtra {
    PF_ParamIndex param_index; // which parameter changed; read by UserChangedParam
};

// ---------------------------------------------------------------------------
// Callbacks the application lends in PF_InData

// Parameters, progress and audio. effect_ref is PF_InData::effect_ref.
struct PF_InteractCallbacks {
    // [render] Lends parameter `index` at `what_time`; for a layer, its image
    // in the output's pixel format (u.ld.data null when there is none). The
    // record must arrive zeroed. Every check-out, successful or not, is
    // followed by checkin_param within the same command.
    PF_Err(PF_CALLBACK* checkout_param)(PF_ProgPtr effect_ref, PF_ParamIndex index,
                                        int32_t what_time, int32_t time_step, uint32_t time_scale,
                                        PF_ParamDef* param);
    // [render] Gives back a record obtained from checkout_param; returns an error code.
    PF_Err(PF_CALLBACK* checkin_param)(PF_ProgPtr effect_ref, PF_ParamDef* param);
    // [params setup] Declares a parameter; index -1 appends it after those
    // already declared. Returns an error code; the application copies `def`.
    PF_Err(PF_CALLBACK* add_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, PF_ParamDef* def);
    PF_UnusedCallback abort; // never called: Render does not stop early
    // [render] Reports `current` of `total` work done; the plug-in ignores the result.
    PF_Err(PF_CALLBACK* progress)(PF_ProgPtr effect_ref, int32_t current, int32_t total);
    PF_UnusedCallback register_ui;          // never called
    PF_UnusedCallback checkout_layer_audio; // never called
    PF_UnusedCallback checkin_layer_audio;  // never called
    PF_UnusedCallback get_audio_data;       // never called
    void* reserved_str[3];
    void* reserved[10];
};

// C library functions lent inside PF_UtilCallbacks.
struct PF_ANSICallbacks {
    PF_UnusedCallback atan;
    PF_UnusedCallback atan2;
    PF_UnusedCallback ceil;
    PF_UnusedCallback cos;
    PF_UnusedCallback exp;
    PF_UnusedCallback fabs;
    PF_UnusedCallback floor;
    PF_UnusedCallback fmod;
    PF_UnusedCallback hypot;
    PF_UnusedCallback log;
    PF_UnusedCallback log10;
    PF_UnusedCallback pow;
    PF_UnusedCallback sin;
    PF_UnusedCallback sqrt;
    PF_UnusedCallback tan;
    PF_UnusedCallback sprintf; // never called: About formats through the ANSI suite
    // [params setup] Copies the NUL-terminated `src` into `dst`; returns dst.
    // The caller sizes dst.
    char*(PF_CALLBACK* strcpy)(char* dst, const char* src);
    PF_UnusedCallback asin;
    PF_UnusedCallback acos;
    int32_t unused_longA[1];
};

// Image and memory utilities. The application's table goes on past `ansi`
// with colour and other callbacks; nothing the plug-in uses lies there, so
// the record ends here.
struct PF_UtilCallbacks {
    PF_UnusedCallback begin_sampling;
    PF_UnusedCallback subpixel_sample;
    PF_UnusedCallback area_sample;
    void* get_batch_func_is_deprecated;
    PF_UnusedCallback end_sampling;
    PF_UnusedCallback composite_rect;
    PF_UnusedCallback blend;
    PF_UnusedCallback convolve;
    PF_UnusedCallback copy;
    // [render] Sets every pixel of `world` (or of `rect` when not null) to
    // `color`, converted to the world's depth. Returns an error code.
    PF_Err(PF_CALLBACK* fill)(PF_ProgPtr effect_ref, const PF_Pixel* color, const PF_Rect* rect,
                              PF_EffectWorld* world);
    PF_UnusedCallback gaussian_kernel;
    PF_UnusedCallback iterate;
    PF_UnusedCallback premultiply;
    PF_UnusedCallback premultiply_color;
    PF_UnusedCallback new_world;
    PF_UnusedCallback dispose_world;
    PF_UnusedCallback iterate_origin;
    PF_UnusedCallback iterate_lut;
    PF_UnusedCallback transfer_rect;
    PF_UnusedCallback transform_world;
    PF_UnusedCallback host_new_handle;
    PF_UnusedCallback host_lock_handle;
    PF_UnusedCallback host_unlock_handle;
    PF_UnusedCallback host_dispose_handle;
    PF_UnusedCallback get_callback_addr;
    PF_UnusedCallback app;
    PF_ANSICallbacks ansi; // C library functions; the plug-in uses strcpy
};

// ---------------------------------------------------------------------------
// Suites, found by name and version through SPBasicSuite

// The application's suite broker.
struct SPBasicSuite {
    // [about, render] Stores the suite in *suite and returns 0, or returns
    // an error. Every suite acquired is released within the same command.
    SPErr(PF_CALLBACK* AcquireSuite)(const char* name, int32_t version, const void** suite);
    // [about, render] Gives back a suite obtained from AcquireSuite; the
    // plug-in ignores the result.
    SPErr(PF_CALLBACK* ReleaseSuite)(const char* name, int32_t version);
    PF_UnusedCallback IsEqual;         // never called
    PF_UnusedCallback AllocateBlock;   // never called: the plug-in allocates nothing
    PF_UnusedCallback FreeBlock;       // never called
    PF_UnusedCallback ReallocateBlock; // never called
    PF_UnusedCallback Undefined;       // never called
};

#define kPFWorldSuite "PF World Suite"
#define kPFWorldSuiteVersion2 2

// Image queries ("PF World Suite" version 2).
struct PF_WorldSuite2 {
    PF_UnusedCallback PF_NewWorld;     // never called: the plug-in makes no images
    PF_UnusedCallback PF_DisposeWorld; // never called
    // [render] Stores the pixel format of `world` in *pixel_format; returns
    // an error code.
    PF_Err(PF_CALLBACK* PF_GetPixelFormat)(const PF_EffectWorld* world,
                                           PF_PixelFormat* pixel_format);
};

#define kPFANSISuite "PF ANSI Suite"
#define kPFANSISuiteVersion1 1

// C library functions ("PF ANSI Suite" version 1).
struct PF_ANSICallbacksSuite1 {
    PF_UnusedCallback atan;
    PF_UnusedCallback atan2;
    PF_UnusedCallback ceil;
    PF_UnusedCallback cos;
    PF_UnusedCallback exp;
    PF_UnusedCallback fabs;
    PF_UnusedCallback floor;
    PF_UnusedCallback fmod;
    PF_UnusedCallback hypot;
    PF_UnusedCallback log;
    PF_UnusedCallback log10;
    PF_UnusedCallback pow;
    PF_UnusedCallback sin;
    PF_UnusedCallback sqrt;
    PF_UnusedCallback tan;
    // [about] Formats into `buffer`, which the caller sizes: it takes no
    // bound. Returns the length written.
    int32_t(PF_CALLBACK* sprintf)(char* buffer, const char* format, ...);
    PF_UnusedCallback strcpy;
    PF_UnusedCallback asin;
    PF_UnusedCallback acos;
};

// ---------------------------------------------------------------------------
// Command records

// Audio the application passes along; the plug-in has none.
struct PF_SoundFormatInfo {
    double rateF;
    int16_t num_channels;
    int16_t format;
    int16_t sample_size;
};

struct PF_SoundWorld {
    PF_SoundFormatInfo fi;
    int32_t num_samples;
    void* dataP;
};

// What the application tells the plug-in with every command. The plug-in
// only reads it.
struct PF_InData {
    PF_InteractCallbacks inter; // parameter and progress callbacks
    PF_UtilCallbacks* utils;    // fill and strcpy
    PF_ProgPtr effect_ref;      // passed back with every interact and utility callback
    PF_Quality quality;
    PF_SpecVersion version; // the interface version the application speaks
    int32_t serial_num;
    int32_t appl_id;
    int32_t num_params; // parameters, the input layer included
    int32_t reserved;
    int32_t what_cpu;
    int32_t what_fpu;
    int32_t current_time; // [render] time being rendered, in time_scale units
    int32_t time_step;    // [render] duration of one frame, in time_scale units
    int32_t total_time;   // the layer's duration, in time_scale units
    int32_t local_time_step;
    uint32_t time_scale; // [render] units per second
    PF_Field field;
    PF_Fixed shutter_angle;
    int32_t width; // the layer's size
    int32_t height;
    PF_Rect extent_hint;
    int32_t output_origin_x;
    int32_t output_origin_y;
    PF_RationalScale downsample_x;
    PF_RationalScale downsample_y;
    PF_RationalScale pixel_aspect_ratio;
    PF_InFlags in_flags;
    PF_Handle global_data;
    PF_Handle sequence_data;
    PF_Handle frame_data;
    int32_t start_sampL;
    int32_t dur_sampL;
    int32_t total_sampL;
    PF_SoundWorld src_snd;
    SPBasicSuite* pica_basicP; // [about, render] the suite broker; may be null
    int32_t pre_effect_source_origin_x;
    int32_t pre_effect_source_origin_y;
    PF_Fixed shutter_phase;
};

// What the plug-in tells the application back. The plug-in writes only the
// members it names below, and only at the commands their tags give.
struct PF_OutData {
    uint32_t my_version; // [global setup] the packed version
    char name[PF_MAX_EFFECT_NAME_LEN + 1];
    PF_Handle global_data;
    int32_t num_params; // [params setup] parameters, the input layer included
    PF_Handle sequence_data;
    int32_t flat_sdata_size;
    PF_Handle frame_data;
    int32_t width;
    int32_t height;
    PF_Point origin;
    PF_OutFlags out_flags;                      // [global setup] PF_OutFlag_* bits
    char return_msg[PF_MAX_EFFECT_MSG_LEN + 1]; // [about] the About text, NUL-terminated
    int32_t start_sampL;
    int32_t dur_sampL;
    PF_SoundWorld dest_snd;
    PF_OutFlags2 out_flags2;
};

// ---------------------------------------------------------------------------
// The module's single export. The application calls it one command at a
// time; `extra` is a PF_UserChangedParamExtra for PF_Cmd_USER_CHANGED_PARAM.

#if defined(_WIN32)
#define PF_EXPORT __declspec(dllexport)
#else
#define PF_EXPORT __attribute__((visibility("default")))
#endif

typedef PF_Err(PF_CALLBACK* PF_EntryPointFunc)(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                                               PF_ParamDef* params[], PF_LayerDef* output,
                                               void* extra);

// ---------------------------------------------------------------------------
// The application's 64-bit layout, pinned.

#define PF_PIN_SIZE(record, bytes) static_assert(sizeof(record) == (bytes), #record " size")
#define PF_PIN_AT(record, member, offset)                                                          \
    static_assert(offsetof(record, member) == (offset), #record "::" #member " offset")

PF_PIN_SIZE(PF_Rect, 16);
PF_PIN_SIZE(PF_RationalScale, 8);
PF_PIN_SIZE(PF_Pixel, 4);
PF_PIN_SIZE(PF_Pixel16, 8);

PF_PIN_SIZE(PF_LayerDef, 120);
PF_PIN_AT(PF_LayerDef, world_flags, 16);
PF_PIN_AT(PF_LayerDef, data, 24);
PF_PIN_AT(PF_LayerDef, rowbytes, 32);
PF_PIN_AT(PF_LayerDef, width, 36);
PF_PIN_AT(PF_LayerDef, height, 40);
PF_PIN_AT(PF_LayerDef, extent_hint, 44);
PF_PIN_AT(PF_LayerDef, platform_ref, 64);
PF_PIN_AT(PF_LayerDef, pix_aspect_ratio, 88);
PF_PIN_AT(PF_LayerDef, origin_x, 104);
PF_PIN_AT(PF_LayerDef, origin_y, 108);
PF_PIN_AT(PF_LayerDef, dephault, 116);

PF_PIN_SIZE(PF_ParamDef, 176);
PF_PIN_AT(PF_ParamDef, uu.id, 0);
PF_PIN_AT(PF_ParamDef, ui_flags, 4);
PF_PIN_AT(PF_ParamDef, ui_width, 8);
PF_PIN_AT(PF_ParamDef, param_type, 12);
PF_PIN_AT(PF_ParamDef, name, 16);
PF_PIN_AT(PF_ParamDef, flags, 48);
PF_PIN_AT(PF_ParamDef, u, 56);
PF_PIN_AT(PF_ParamDef, u.ld.data, 80);
PF_PIN_AT(PF_ParamDef, u.ld.rowbytes, 88);
PF_PIN_AT(PF_ParamDef, u.ld.width, 92);
PF_PIN_AT(PF_ParamDef, u.ld.height, 96);
PF_PIN_AT(PF_ParamDef, u.ld.dephault, 172);
PF_PIN_AT(PF_ParamDef, u.pd.value, 56);
PF_PIN_AT(PF_ParamDef, u.pd.num_choices, 60);
PF_PIN_AT(PF_ParamDef, u.pd.dephault, 62);
PF_PIN_AT(PF_ParamDef, u.pd.u.namesptr, 64);
PF_PIN_AT(PF_ParamDef, u.button_d.value, 56);
PF_PIN_AT(PF_ParamDef, u.button_d.u.namesptr, 64);

PF_PIN_SIZE(PF_UserChangedParamExtra, 4);
PF_PIN_AT(PF_UserChangedParamExtra, param_index, 0);

PF_PIN_SIZE(PF_InteractCallbacks, 176);
PF_PIN_AT(PF_InteractCallbacks, checkout_param, 0);
PF_PIN_AT(PF_InteractCallbacks, checkin_param, 8);
PF_PIN_AT(PF_InteractCallbacks, add_param, 16);
PF_PIN_AT(PF_InteractCallbacks, abort, 24);
PF_PIN_AT(PF_InteractCallbacks, progress, 32);
PF_PIN_AT(PF_InteractCallbacks, get_audio_data, 64);
PF_PIN_AT(PF_InteractCallbacks, reserved_str, 72);
PF_PIN_AT(PF_InteractCallbacks, reserved, 96);

PF_PIN_SIZE(PF_ANSICallbacks, 160);
PF_PIN_AT(PF_ANSICallbacks, sprintf, 120);
PF_PIN_AT(PF_ANSICallbacks, strcpy, 128);
PF_PIN_AT(PF_ANSICallbacks, acos, 144);
PF_PIN_AT(PF_ANSICallbacks, unused_longA, 152);

PF_PIN_SIZE(PF_UtilCallbacks, 368);
PF_PIN_AT(PF_UtilCallbacks, begin_sampling, 0);
PF_PIN_AT(PF_UtilCallbacks, fill, 72);
PF_PIN_AT(PF_UtilCallbacks, app, 200);
PF_PIN_AT(PF_UtilCallbacks, ansi, 208);
PF_PIN_AT(PF_UtilCallbacks, ansi.strcpy, 336);

PF_PIN_SIZE(SPBasicSuite, 56);
PF_PIN_AT(SPBasicSuite, AcquireSuite, 0);
PF_PIN_AT(SPBasicSuite, ReleaseSuite, 8);
PF_PIN_AT(SPBasicSuite, Undefined, 48);

PF_PIN_SIZE(PF_WorldSuite2, 24);
PF_PIN_AT(PF_WorldSuite2, PF_GetPixelFormat, 16);

PF_PIN_SIZE(PF_ANSICallbacksSuite1, 152);
PF_PIN_AT(PF_ANSICallbacksSuite1, sprintf, 120);
PF_PIN_AT(PF_ANSICallbacksSuite1, acos, 144);

PF_PIN_SIZE(PF_SoundWorld, 32);
PF_PIN_AT(PF_SoundWorld, num_samples, 16);
PF_PIN_AT(PF_SoundWorld, dataP, 24);

PF_PIN_SIZE(PF_InData, 408);
PF_PIN_AT(PF_InData, inter, 0);
PF_PIN_AT(PF_InData, utils, 176);
PF_PIN_AT(PF_InData, effect_ref, 184);
PF_PIN_AT(PF_InData, quality, 192);
PF_PIN_AT(PF_InData, version, 196);
PF_PIN_AT(PF_InData, num_params, 208);
PF_PIN_AT(PF_InData, current_time, 224);
PF_PIN_AT(PF_InData, time_step, 228);
PF_PIN_AT(PF_InData, total_time, 232);
PF_PIN_AT(PF_InData, time_scale, 240);
PF_PIN_AT(PF_InData, width, 252);
PF_PIN_AT(PF_InData, height, 256);
PF_PIN_AT(PF_InData, extent_hint, 260);
PF_PIN_AT(PF_InData, downsample_x, 284);
PF_PIN_AT(PF_InData, downsample_y, 292);
PF_PIN_AT(PF_InData, pixel_aspect_ratio, 300);
PF_PIN_AT(PF_InData, global_data, 312);
PF_PIN_AT(PF_InData, src_snd, 352);
PF_PIN_AT(PF_InData, pica_basicP, 384);
PF_PIN_AT(PF_InData, shutter_phase, 400);

PF_PIN_SIZE(PF_OutData, 408);
PF_PIN_AT(PF_OutData, my_version, 0);
PF_PIN_AT(PF_OutData, name, 4);
PF_PIN_AT(PF_OutData, global_data, 40);
PF_PIN_AT(PF_OutData, num_params, 48);
PF_PIN_AT(PF_OutData, origin, 88);
PF_PIN_AT(PF_OutData, out_flags, 96);
PF_PIN_AT(PF_OutData, return_msg, 100);
PF_PIN_AT(PF_OutData, dest_snd, 368);
PF_PIN_AT(PF_OutData, out_flags2, 400);

#undef PF_PIN_SIZE
#undef PF_PIN_AT
