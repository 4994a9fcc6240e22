#pragma once
// The clip cutter window's public fields that start-up sets; the full window comes with the
// clip cutter and keeps these members.
namespace kestrova {

struct videocllpping {
    long tagtime = 0;  // seconds before a tag at which tag replay starts
    static videocllpping& instance()
    {
        static videocllpping window;
        return window;
    }
};

} // namespace kestrova
