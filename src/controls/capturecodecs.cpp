/*
 * Lists the sound encoders this FFmpeg build has and turns a position in that list back into an
 * encoder name. Names and lookup go through the same filter over one fixed table, so a position
 * means the same entry in both. The Windows Media profiles are a second fixed table, whose names
 * are offered all together or not at all.
 */
#include "controls/capturecodecs.h"

#include "controls/videowriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace kestrova {

namespace {

// Append new entries: one inserted earlier shifts every later position.
constexpr AudioCodecEntry kAudioCodecs[] = {
    {"PCM", "pcm_s16le"},
    {"IMA ADPCM", "adpcm_ima_wav"},
    {"MPEG Layer-3", "libmp3lame"},
    {"Windows Media Audio V2", "wmav2"},
};

// Video and sound rates add up to about the rate named: 1400 + 128 = 1528 kbps for 1.5 Mbps.
constexpr WmvProfile kWmvProfiles[] = {
    {"Windows Media Video 8 for Broadband (1.5 Mbps)", 1400, 128},
    {"Windows Media Video 8 for Broadband (768 Kbps)", 700, 64},
    {"Windows Media Video 8 for Broadband (384 Kbps)", 340, 32},
    {"Windows Media Video 8 for Dial-up (56 Kbps)", 40, 16},
};

} // namespace

std::span<const AudioCodecEntry> audioCodecTable()
{
    return kAudioCodecs;
}

std::span<const WmvProfile> wmvProfiles()
{
    return kWmvProfiles;
}

namespace {

// Missing encoders leave no gap: without libmp3lame, wmav2 moves from position 3 to 2. The
// pointers refer to the static table and outlive the list.
QList<const AudioCodecEntry*> availableAudioCodecs()
{
    QList<const AudioCodecEntry*> found;
    for (const AudioCodecEntry& entry : kAudioCodecs) {
        if (avcodec_find_encoder_by_name(entry.encoder))
            found << &entry;
    }
    return found;
}

} // namespace

QStringList audioCompressorNames()
{
    QStringList names;
    for (const AudioCodecEntry* entry : availableAudioCodecs())
        names << QString::fromLatin1(entry->displayName);
    return names;
}

const char* audioEncoderFor(int compressorIndex, bool asf)
{
    const QList<const AudioCodecEntry*> codecs = availableAudioCodecs();
    // Both bounds are checked, so -1 and a stored position past a shorter list get the default.
    if (compressorIndex >= 0 && compressorIndex < codecs.size())
        return codecs[compressorIndex]->encoder;
    return asf ? "wmav2" : "pcm_s16le";
}

// The profiles need both WMV2 and WMA2 encoders; without either there are none.
QStringList wmvProfileNames()
{
    QStringList names;
    if (!avcodec_find_encoder_by_name("wmv2") || !avcodec_find_encoder_by_name("wmav2"))
        return names;
    for (const WmvProfile& profile : kWmvProfiles)
        names << QString::fromLatin1(profile.displayName);
    return names;
}

} // namespace kestrova
