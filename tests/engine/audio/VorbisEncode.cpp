/*
 * Drives libvorbisenc and libogg from start to finish in memory. Samples go into the analysis
 * state, come out as blocks, become packets and are gathered into Ogg pages, whose bytes are
 * appended to the result. The three header packets must come first, and the end of the input has
 * to be announced before the last pages are flushed.
 */
#include "VorbisEncode.h"

#include <algorithm>
#include <vorbis/vorbisenc.h>

std::vector<uint8_t> EncodeOggVorbis(const engine::PcmData& pcm, float quality) {
    std::vector<uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, pcm.channels, pcm.sampleRate, quality) != 0) {
        // Nothing but info has been set up yet, so it is all there is to clear, and the result is
        // still empty.
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    ogg_page page;
    // A page only points into memory owned by the stream, so its bytes are copied before the next
    // call on that stream.
    auto append = [&] {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // Vorbis audio must begin on a fresh page. Flushing forces the headers out even though they do
    // not fill one, where pageout would wait for more.
    while (ogg_stream_flush(&stream, &page))
        append();

    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page))
                    append();
            }
        }
    };
    const size_t frames = pcm.Frames();
    for (size_t start = 0; start < frames; start += 1024) {
        size_t n = std::min<size_t>(1024, frames - start);
        // The encoder wants one float array per channel, so the interleaved samples are split up
        // and scaled to the range -1 to 1.
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
        for (size_t i = 0; i < n; ++i)
            for (int c = 0; c < pcm.channels; ++c)
                buffer[c][i] =
                    pcm.samples[(start + i) * static_cast<size_t>(pcm.channels) + static_cast<size_t>(c)] /
                    32768.0f;
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        drain();
    }
    // Zero frames means the end of the input: the encoder then gives up the blocks it was holding
    // back and marks the last packet.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page))
        append();

    // Cleared in the reverse order of set-up; info goes last because the analysis state refers to
    // it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}
