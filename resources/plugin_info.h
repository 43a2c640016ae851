/* The effect's identity, shared by the code and the resource script.
   Plain preprocessor definitions only: the resource compiler reads this. */
#ifndef CHROMASTRANDER_PLUGIN_INFO_H
#define CHROMASTRANDER_PLUGIN_INFO_H

#define PLUGIN_NAME "Chromastrander"
#define PLUGIN_NAME_LENGTH 14
#define PLUGIN_CATEGORY "Valdrimonastudio"
#define PLUGIN_CATEGORY_LENGTH 16
#define PLUGIN_ENTRY_POINT "EntryPointFunc"

#define PLUGIN_MAJOR_VERSION 1
#define PLUGIN_MINOR_VERSION 0
#define PLUGIN_BUG_VERSION 0
#define PLUGIN_STAGE_VERSION 0 /* development */
#define PLUGIN_BUILD_VERSION 1

/* The host's packed version: major << 19 | minor << 15 | bug << 11 |
   stage << 9 | build. */
#define PLUGIN_VERSION                                                                             \
    ((PLUGIN_MAJOR_VERSION << 19) | (PLUGIN_MINOR_VERSION << 15) | (PLUGIN_BUG_VERSION << 11) |    \
     (PLUGIN_STAGE_VERSION << 9) | PLUGIN_BUILD_VERSION)

/* Global flags: deep colour aware (16 bits per channel), nothing else. */
#define PLUGIN_GLOBAL_FLAGS 0x02000000
#define PLUGIN_GLOBAL_FLAGS2 0

#define PLUGIN_MAKER "Valdrimonastudio"
#define PLUGIN_WEB_ADDRESS "https://www.valdrimonastudio.example/chromastrander"

#endif
