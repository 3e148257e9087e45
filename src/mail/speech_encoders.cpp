/*
 * Compresses 16-bit mono PCM held in memory into MP3 with LAME or into Ogg Opus with libopusenc,
 * leaving the file's bytes in `out`. Each encoder feeds the samples in chunks of kChunkFrames,
 * then flushes or drains the codec, and frees the library objects through unique_ptr deleters on
 * every return. mp3 writes the LAME tag into the first frame once encoding ends; opus gathers the
 * Ogg pages through the writeOgg callback.
 */
#include "mail/speech_encoders.h"

#include <lame/lame.h>
#include <memory>
#include <opus/opusenc.h>

namespace SpeechEncoders {

namespace {

    constexpr int kMp3Rate = 8000;
    constexpr int kMp3Kbps = 16;
    constexpr int kOpusBitsPerSecond = 12000;
    // Samples per call to the codec; also sizes the MP3 output buffer.
    constexpr int kChunkFrames = 4096;

    struct LameDeleter {
        void operator()(lame_global_flags* flags) const { lame_close(flags); }
    };

} // namespace

bool mp3(const std::vector<std::int16_t>& pcm, int sampleRate, QByteArray& out, QByteArray& error)
{
    std::unique_ptr<lame_global_flags, LameDeleter> lame(lame_init());
    if (!lame) {
        error = "lame_init failed";
        return false;
    }
    // LAME resamples from the input rate to kMp3Rate itself.
    lame_set_in_samplerate(lame.get(), sampleRate);
    lame_set_out_samplerate(lame.get(), kMp3Rate);
    lame_set_num_channels(lame.get(), 1);
    lame_set_mode(lame.get(), MONO);
    // An average rate rather than a constant one: at 16 kbit/s a constant-rate frame is too
    // small for the tag, and without it decoders would keep the encoder's delay and padding.
    // Capped at that rate, so that the average stays below it.
    lame_set_VBR(lame.get(), vbr_abr);
    lame_set_VBR_mean_bitrate_kbps(lame.get(), kMp3Kbps);
    lame_set_VBR_max_bitrate_kbps(lame.get(), kMp3Kbps);
    lame_set_bWriteVbrTag(lame.get(), 1);
    lame_set_write_id3tag_automatic(lame.get(), 0);
    if (lame_init_params(lame.get()) < 0) {
        error = "lame_init_params refused the settings";
        return false;
    }
    out.clear();
    // The worst case of LAME's own rule: 1.25 x samples + 7200 bytes.
    std::vector<unsigned char> buffer(size_t(kChunkFrames) * 5 / 4 + 7200);
    std::vector<short> chunk(kChunkFrames);
    for (size_t at = 0; at < pcm.size(); at += kChunkFrames) {
        // The last chunk is shorter: 10000 samples go as 4096, 4096 and 1808.
        const int n = int(std::min<size_t>(kChunkFrames, pcm.size() - at));
        std::copy(pcm.begin() + qsizetype(at), pcm.begin() + qsizetype(at) + n, chunk.begin());
        // The one mono buffer is passed as both channel arguments.
        const int written = lame_encode_buffer(
            lame.get(), chunk.data(), chunk.data(), n, buffer.data(), int(buffer.size()));
        if (written < 0) {
            error = "lame_encode_buffer failed: " + QByteArray::number(written);
            return false;
        }
        out.append(reinterpret_cast<const char*>(buffer.data()), written);
    }
    // Writes out the samples LAME still holds; empty input skips the loop and gives only these
    // bytes.
    const int flushed = lame_encode_flush(lame.get(), buffer.data(), int(buffer.size()));
    if (flushed < 0) {
        error = "lame_encode_flush failed: " + QByteArray::number(flushed);
        return false;
    }
    out.append(reinterpret_cast<const char*>(buffer.data()), flushed);
    // The first frame was left empty for the tag: delay, padding and length.
    const size_t tagSize = lame_get_lametag_frame(lame.get(), buffer.data(), buffer.size());
    // The tag overwrites the start of `out`; it is skipped when LAME gives none or when the output
    // is shorter than the tag.
    if (tagSize > 0 && tagSize <= size_t(out.size()))
        std::copy(buffer.begin(), buffer.begin() + qsizetype(tagSize), out.begin());
    return true;
}

namespace {

    int writeOgg(void* user, const unsigned char* data, opus_int32 length)
    {
        // Each Ogg page is appended to the QByteArray passed as user data (`out`); 0 tells
        // libopusenc that the write succeeded.
        static_cast<QByteArray*>(user)->append(reinterpret_cast<const char*>(data), length);
        return 0;
    }

    // The output is memory, so there is nothing to close.
    int closeOgg(void*)
    {
        return 0;
    }

    struct CommentsDeleter {
        void operator()(OggOpusComments* comments) const { ope_comments_destroy(comments); }
    };
    struct EncoderDeleter {
        void operator()(OggOpusEnc* encoder) const { ope_encoder_destroy(encoder); }
    };

} // namespace

bool opus(const std::vector<std::int16_t>& pcm, int sampleRate, QByteArray& out, QByteArray& error)
{
    out.clear();
    std::unique_ptr<OggOpusComments, CommentsDeleter> comments(ope_comments_create());
    if (!comments) {
        error = "ope_comments_create failed";
        return false;
    }
    OpusEncCallbacks callbacks { writeOgg, closeOgg };
    int result = OPE_OK;
    // Declared after `comments`, so the encoder is destroyed before the comments it was created
    // with.
    std::unique_ptr<OggOpusEnc, EncoderDeleter> encoder(
        ope_encoder_create_callbacks(&callbacks, &out, comments.get(), sampleRate, 1, 0, &result));
    if (!encoder || result != OPE_OK) {
        error = QByteArray("ope_encoder_create_callbacks failed: ") + ope_strerror(result);
        return false;
    }
    // Keeps only the first failure's text; the || chain below stops at the first setting refused.
    const auto set = [&](int ok) {
        if (ok != OPE_OK && error.isEmpty())
            error = QByteArray("ope_encoder_ctl failed: ") + ope_strerror(ok);
        return ok == OPE_OK;
    };
    if (!set(ope_encoder_ctl(encoder.get(), OPUS_SET_APPLICATION(OPUS_APPLICATION_VOIP)))
        || !set(ope_encoder_ctl(encoder.get(), OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE)))
        || !set(ope_encoder_ctl(encoder.get(), OPUS_SET_BITRATE(kOpusBitsPerSecond)))
        || !set(ope_encoder_ctl(encoder.get(), OPUS_SET_BANDWIDTH(OPUS_BANDWIDTH_NARROWBAND)))
        // Less of the codec's effort: for narrowband speech the same size and envelope as at
        // full effort, in about two thirds of the time.
        || !set(ope_encoder_ctl(encoder.get(), OPUS_SET_COMPLEXITY(5))))
        return false;
    for (size_t at = 0; at < pcm.size(); at += kChunkFrames) {
        const int n = int(std::min<size_t>(kChunkFrames, pcm.size() - at));
        // With one channel, n is both the sample count and the frame count.
        result = ope_encoder_write(encoder.get(), pcm.data() + at, n);
        if (result != OPE_OK) {
            error = QByteArray("ope_encoder_write failed: ") + ope_strerror(result);
            return false;
        }
    }
    // Encodes the buffered samples and writes the final pages through writeOgg.
    result = ope_encoder_drain(encoder.get());
    if (result != OPE_OK) {
        error = QByteArray("ope_encoder_drain failed: ") + ope_strerror(result);
        return false;
    }
    return true;
}

} // namespace SpeechEncoders
