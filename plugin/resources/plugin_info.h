/* The effect's identity, shared by the code and the resource script.
   Plain preprocessor definitions only: the resource compiler reads this, and
   it evaluates + and * but has no shift operator. */
#ifndef CHROMASTRANDER_PLUGIN_INFO_H
#define CHROMASTRANDER_PLUGIN_INFO_H

#define PLUGIN_NAME "Chromastrander"
#define PLUGIN_CATEGORY "Valdrimonastudio"
#define PLUGIN_ENTRY_POINT "EntryPointFunc"

/* The descriptor stores the name and the category after a count byte. The
   counts are octal escapes, so that the resource script can put them in
   front of the text; the code checks them against the texts' lengths. */
#define PLUGIN_NAME_COUNT "\016"     /* 14 */
#define PLUGIN_CATEGORY_COUNT "\020" /* 16 */

#define PLUGIN_MAJOR_VERSION 1
#define PLUGIN_MINOR_VERSION 0
#define PLUGIN_BUG_VERSION 0
#define PLUGIN_STAGE_VERSION 0 /* development */
#define PLUGIN_BUILD_VERSION 1

/* The host's packed version: major << 19 | minor << 15 | bug << 11 |
   stage << 9 | build, spelled with multiplications. */
#define PLUGIN_VERSION                                                                             \
    (PLUGIN_MAJOR_VERSION * 0x80000 + PLUGIN_MINOR_VERSION * 0x8000 + PLUGIN_BUG_VERSION * 0x800 + \
     PLUGIN_STAGE_VERSION * 0x200 + PLUGIN_BUILD_VERSION)

/* Global flags: deep colour aware (16 bits per channel), nothing else. */
#define PLUGIN_GLOBAL_FLAGS 0x02000000
#define PLUGIN_GLOBAL_FLAGS2 0

#define PLUGIN_MAKER "Valdrimonastudio"
#define PLUGIN_WEB_ADDRESS "https://www.valdrimonastudio.example/chromastrander"

#endif
