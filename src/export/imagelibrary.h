#pragma once
// One picture at a time through FreeImage: load, reduce to a number of colours, save as BMP.
// Each step answers 1 on success, as the finishing code expects.
#include <QString>

#include <memory>

namespace kestrova {

class ImageLibrary {
public:
    ImageLibrary();
    ~ImageLibrary();
    ImageLibrary(const ImageLibrary&) = delete;
    ImageLibrary& operator=(const ImageLibrary&) = delete;

    int Load(const QString& path);
    // Wu quantisation to `colours` (2 to 256) palette entries; `flags` is reserved (0).
    int ReduceColors(int colours, int flags);
    int Save(const QString& path);          // BMP

private:
    struct Bitmap;
    std::unique_ptr<Bitmap> bitmap_;
};

} // namespace kestrova
