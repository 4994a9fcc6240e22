#pragma once
// The sound codecs a recording can carry and the Windows Media profiles, in the order users
// see them (stored settings keep an index into these lists). No FFmpeg types here.
#include <span>

namespace kestrova {

struct AudioCodecEntry {
    const char* displayName;
    const char* encoder;      // FFmpeg encoder name
};

// Every entry in order, whether or not this FFmpeg build can encode it; audioCompressorNames()
// lists those it can.
std::span<const AudioCodecEntry> audioCodecTable();

// The FFmpeg encoder for a position in audioCompressorNames(); any other index means the
// container's default: PCM in AVI, Windows Media Audio V2 in ASF.
const char* audioEncoderFor(int compressorIndex, bool asf);

// An ASF file with WMV2 video and WMA2 sound at fixed bit rates.
struct WmvProfile {
    const char* displayName;
    int videoKbps;
    int audioKbps;
};

std::span<const WmvProfile> wmvProfiles();

} // namespace kestrova
