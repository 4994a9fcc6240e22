#pragma once
// The frame source over FFmpeg: the frame index, one frame-exact seek routine, the
// decoded-frame cache, and optional deinterlacing. frame() and the setters come from one thread
// at a time; fillAhead() may run meanwhile on one other thread, and after a forward read the
// next frame is decoded on a read-ahead thread (decodeAhead).
#include "controls/compactframe_p.h"
#include "controls/deinterlacer_p.h"
#include "controls/framecache_p.h"
#include "controls/frameindex_p.h"
#include "controls/framesource.h"
#include "controls/imageconvert_p.h"
#include "controls/mediainput_p.h"
#include "controls/readahead_p.h"
#include "controls/videodecoder_p.h"

#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>

namespace kestrova::av {

// The threads frame()'s pictures (the frame's own size, read one after another) are converted on
// beside a decoder that does or does not decode ahead (0: as many as suit the size).
int stepConversionThreads(bool decoderDecodesAhead, int width, int height);

class FfmpegFrameSource final : public FrameSource {
public:
    FfmpegFrameSource() { cache_.setSparePictures(&pool_); }
    ~FfmpegFrameSource() override { close(); }

    // `fieldRate`: every field becomes a frame (a 60 fps script), in the given order.
    bool open(const QString& path, std::optional<Deinterlacer::FieldOrder> fieldRate,
              const FrameSourceOptions& options, QString* error);
    void close();

    const FrameSourceInfo& info() const override { return info_; }
    QImage frame(qint64 index) override;
    void setShownSize(QSize size) override;
    QImage shownFrame(qint64 index) override;
    bool decoded(qint64 index, DecodedFrame* out) override;
    void setDeinterlace(bool on) override;
    void setCacheBudget(qint64 bytes) override;
    void setReadStride(int stride) override;
    qint64 cacheBytes() const override { return cache_.bytes(); }
    bool fillAhead() override;
    void releaseSparePictures() override { pool_.clear(); }
    // The threads frame()'s pictures are converted on, as chosen at open (stepConversionThreads).
    int conversionThreads() const { return converter_.maxThreads(); }

private:
    int openDemuxer(QString* error);
    bool reopen();
    bool openStream(const QString& path, const FrameSourceOptions& options, QString* error);
    SharedFrame decodeNow(int64_t index);
    void decodeAhead(int64_t index);
    bool readsForward(int64_t index);
    SharedFrame decodedFrame(int64_t index);
    std::unique_lock<std::mutex> claimDecoder();
    void produce(int64_t wanted);
    bool reachableByDecoding(int64_t wanted) const;
    bool decodeUntil(int64_t wanted);
    bool decodeOne();
    bool decodeToward(int64_t wanted);
    bool worthDecoding(int64_t wanted) const;
    void reserveForRunningBack();
    bool preparePicture();
    void seekAndDecode(int64_t wanted);
    void restartAt(int64_t point);
    void endOfStream();
    void deliver(int64_t source, FramePtr frame);
    void storeFiltered();
    void store(int64_t output, FramePtr frame);
    void emptyCache();
    bool filtering() const { return fieldsPerFrame_ == 2 || deinterlace_; }

    // Guards the demuxer, decoder and filter and their positions (format_, deadline_, decoder_,
    // deinterlacer_, deinterlace_, decoded_, lastOutput_); index_ and info_ are only read after
    // open. Taken by frame() on a cache miss, by the setters, and by each unit of fillAhead().
    std::mutex decodeMutex_;
    // Callers waiting for decodeMutex_: no fill unit starts meanwhile.
    std::atomic<int> waiting_{0};
    QString path_;
    Deadline deadline_; // attached to format_, so declared before it
    FormatPtr format_;
    std::unique_ptr<FrameIndex> index_;
    VideoDecoder decoder_;
    Deinterlacer deinterlacer_;
    FrameCache cache_; // locks itself
    FrameBufferPool compactBuffers_; // locks itself
    int64_t budget_ = FrameCache::kDefaultBudget; // the cache's budget outside a strided read
    int64_t runningBackBudget_ = 0; // and while the playhead runs back there, when larger
    bool reservedForRunningBack_ = false; // its memory was made ready (guarded by decodeMutex_)
    bool filling_ = false; // a fill unit decodes (guarded by decodeMutex_): the cache may grow
    bool keepsGroups_ = false; // the budget is sized to hold whole groups of this file's frames
    ImageConverter converter_;
    FrameSourceInfo info_;
    int fieldsPerFrame_ = 1;  // 2 for a 60 fps script: output frame = source frame x 2 + field
    bool deinterlace_ = false;
    int64_t decoded_ = -1;    // source index of the decoder's last frame; -1 after a seek or at the end
    int64_t lastOutput_ = -1; // highest output index produced since the last seek
    // The caller of frame() and shownFrame()'s own, like converter_.
    int64_t shownIndex_ = -1; // the last image handed out, kept for repeated requests
    QImage shown_;
    int64_t lastAsked_ = -1;  // the frame asked for last: one more is a forward read
    // fillAhead()'s own; half the cores, so that a step taken meanwhile is not kept waiting for one.
    ImageConverter fillConverter_{std::max(1, QThread::idealThreadCount() / 2)};
    QSize displaySize_; // frame() pictures of non-square pixels are scaled to it; empty: native
    QSize shownSize_;                     // smaller than the frame, else empty (the caller of frame()'s own)
    ImageConverter shownConverter_;
    QImage lastShownSize_;                // the last shownFrame() picture, given back on the next one
    // Pictures of frame() and shownFrame() given back, for their memory: enough to follow every
    // picture in flight (those made ahead, a play queue's, the one shown, the one held).
    static constexpr size_t kFollowedPictures = FrameCache::kReadyPictures + 9;
    PicturePool pool_{kFollowedPictures};
    // Last: its work ends before the members it works on go.
    ReadAhead readAhead_{[this](int64_t index) { decodeAhead(index); }};
};

} // namespace kestrova::av
