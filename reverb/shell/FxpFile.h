#pragma once
// VST 2 program files with an opaque chunk (FXP): a 60-byte big-endian header followed by
// the chunk, here always a preset document. Reading and writing report their failures to
// the user themselves and return false.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "reverb/shell/UserMessage.h"

namespace fxp {

constexpr std::size_t kHeaderSize = 60;
constexpr std::size_t kNameFieldSize = 28;
// Largest chunk accepted from a file or a host: far above any preset or bank document,
// small enough that a lying size field cannot make the plug-in allocate wildly.
constexpr std::size_t kMaxChunkSize = 16u * 1024u * 1024u;

constexpr std::uint32_t FourCC(const char (&code)[5]) {
    return (std::uint32_t(std::uint8_t(code[0])) << 24) | (std::uint32_t(std::uint8_t(code[1])) << 16) |
           (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
}
constexpr std::uint32_t kChunkMagic = FourCC("CcnK");
constexpr std::uint32_t kOpaqueProgramMagic = FourCC("FPCh");
constexpr std::uint32_t kReverbId = FourCC("Vomb");

// The header fields that come from the effect.
struct ProgramInfo {
    std::uint32_t formatVersion = 1;
    std::uint32_t pluginVersion = 1;
    std::uint32_t parameterCount = 0;
    std::string programName;
};

// The whole file image: header and chunk.
std::vector<char> BuildProgramFile(const std::vector<char>& chunk, const ProgramInfo& info);

// Writes the file image into `file`, replacing an existing file only once the new one is
// complete. False after a message (caption 23) when it cannot be written: 28 with the folder's
// path for a folder that cannot be written, 27 for one that does not exist, otherwise 24 with the
// file's name and the reason (read-only, another user's, a link not followed, ...); false without
// a message for a null chunk.
bool WriteProgramFile(const std::vector<char>* chunk, const boost::filesystem::path& file,
                      const ProgramInfo& info, UserMessage::WindowHandle owner);

// Reads the chunk of a program file of this plug-in into *chunk (exactly the announced
// bytes, at least one). False after a message (22 missing, 18 unreadable, 20 foreign,
// 19 short or damaged; caption 17) with *chunk unchanged; false without one for a null chunk.
bool ReadProgramFile(std::vector<char>* chunk, const boost::filesystem::path& file,
                     UserMessage::WindowHandle owner);

}  // namespace fxp

// True when `file` is a preset file of this plug-in: a reverb program file whose document
// names "KelmoraReverb" in its product element. Shows no message.
bool PresetFileFilter(const boost::filesystem::path& file);
