/*
 * Maps a writer's codec list to one compressor index and sets it on the writer. The names are
 * collected in index order, so a position found in the list is also the index the writer takes.
 * The choosing itself needs no writer, just names.
 */
#include "export/setcompression.h"

#include "app/services.h"
#include "controls/videocapx.h"

namespace kestrova {

CompressionChoice chooseCompression(const QStringList& codecNames, const QString& preferredName)
{
    CompressionChoice choice;
    long match = -1;
    // The whole list is always walked: the last equal name and the last DV codec count.
    for (long i = 0; i < codecNames.size(); ++i) {
        const QString& name = codecNames[i];
        if (name == preferredName)
            match = i;
        if (name.left(4) == "DV V")
            choice.msDVIndex = i;
        if (name.contains("DivX"))
            choice.divxInstalled = true;
    }
    // With the names "DV V1", "X", "X", preferring "X" gives index 2 and msDVIndex 0, while
    // preferring "Y" gives index 0 and a message.
    if (match != -1) {
        choice.index = match;
    } else if (choice.msDVIndex != -1) {
        MsgBox("The " + preferredName
                   + " codec is not installed. Video will be compressed using the Microsoft DV Codec.",
               vbOKOnly, productCaption());
        choice.index = choice.msDVIndex;
    } else {
        // index keeps its default of -1 here, which setCompression passes on.
        MsgBox("The preferred codec is not installed. Video will not be compressed.", vbOKOnly,
               productCaption());
    }
    return choice;
}

CompressionChoice setCompression(VideoCapX* writer, const QString& preferredName)
{
    writer->setVideoCompressorIndex(-1);
    QStringList names;
    const long count = writer->VideoCompressorCount();
    for (long i = 0; i < count; ++i)
        names << writer->VideoCompressorName(i);
    const CompressionChoice choice = chooseCompression(names, preferredName);
    writer->setVideoCompressorIndex(choice.index);
    return choice;
}

} // namespace kestrova
