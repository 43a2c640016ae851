// FFmpeg's own log lines, kept from the terminal: they would break into the
// progress bar and speak FFmpeg's language ("[mov,mp4,m4a,3gp,3g2,mj2 @
// 0x...] Packet corrupt"). What matters in them the tool says in its own
// words: a reader that logged an error as it ended came to no proper end
// (a file cut short), and --verbose lists what FFmpeg said, once each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tool {

// Sends FFmpeg's log to the tool, from now on. Messages that FFmpeg's log
// level lets through are kept for FfmpegMessages; errors that readers
// log are counted whatever the level.
void CatchFfmpegLog();

// How many errors FFmpeg's readers (its demuxers) have logged on this
// thread so far. FFmpeg reads on the thread that asks it for a packet, so
// the count before and after a read tells whether that read logged one.
int64_t ReaderErrorsOnThisThread();

// What FFmpeg said, in order, each message once: "the mov reader: Packet
// corrupt (stream = 0, dts = 79360)", with "(3 times)" after a repeated one.
std::vector<std::string> FfmpegMessages();

} // namespace tool
