/*
 * Holds one FreeImage picture between calls: Load replaces it, ReduceColors swaps it for a palette
 * version, and Save writes whatever is held at that moment. Reducing or saving before a successful
 * load answers 0.
 */
#include "export/imagelibrary.h"

#include <QFile>

#include <FreeImage.h>

namespace kestrova {

struct ImageLibrary::Bitmap {
    FIBITMAP* dib = nullptr;
    explicit Bitmap(FIBITMAP* d) : dib(d) {}
    ~Bitmap() { FreeImage_Unload(dib); }
};

ImageLibrary::ImageLibrary() = default;
ImageLibrary::~ImageLibrary() = default;

int ImageLibrary::Load(const QString& path)
{
    // The old picture goes first, so after a failed load nothing is held and Save cannot write the
    // previous one.
    bitmap_.reset();
    const QByteArray name = QFile::encodeName(path);
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(name.constData(), 0);
    // The name's extension is asked only when the file's content does not tell the format.
    if (format == FIF_UNKNOWN)
        format = FreeImage_GetFIFFromFilename(name.constData());
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format))
        return 0;
    FIBITMAP* dib = FreeImage_Load(format, name.constData(), 0);
    if (!dib)
        return 0;
    bitmap_ = std::make_unique<Bitmap>(dib);
    return 1;
}

int ImageLibrary::ReduceColors(int colours, int /*flags*/)
{
    if (!bitmap_ || colours < 2 || colours > 256)
        return 0;
    // The Wu quantiser works on 24-bit pictures.
    FIBITMAP* full = FreeImage_ConvertTo24Bits(bitmap_->dib);
    if (!full)
        return 0;
    FIBITMAP* reduced = FreeImage_ColorQuantizeEx(full, FIQ_WUQUANT, colours, 0, nullptr);
    FreeImage_Unload(full);
    // On failure the picture held before stays in place, still in its own colours.
    if (!reduced)
        return 0;
    bitmap_ = std::make_unique<Bitmap>(reduced);
    return 1;
}

int ImageLibrary::Save(const QString& path)
{
    if (!bitmap_)
        return 0;
    return FreeImage_Save(FIF_BMP, bitmap_->dib, QFile::encodeName(path).constData(), BMP_DEFAULT) ? 1 : 0;
}

} // namespace kestrova
