#pragma once
// The publisher's names and addresses and the program's version, kept in one place.
#include <QString>

namespace kestrova {

inline const QString kPublisherName = QStringLiteral("Tallisk Sports Software");
inline const QString kPublisherWebHost = QStringLiteral("www.tallisk-sports.example");
inline const QString kSupportAddress = QStringLiteral("support@tallisk-sports.example");

// The program title shown in the About box and, before the student's name, in the caption.
inline QString programTitle()
{
    return QStringLiteral("Kestrova! Sports Video Analyzer by ") + kPublisherName;
}

struct ProgramVersion { int major, minor, revision; };
constexpr ProgramVersion kProgramVersion{KESTROVA_VERSION_MAJOR, KESTROVA_VERSION_MINOR,
                                         KESTROVA_VERSION_PATCH};

// "Version 8.5.1": each part as a decimal number without blanks.
inline QString versionText(const ProgramVersion& v = kProgramVersion)
{
    return QStringLiteral("Version %1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision);
}

} // namespace kestrova
