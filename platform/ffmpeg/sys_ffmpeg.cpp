/*
 * Opens FFmpeg's shared libraries at run time and fills a table of pointers to their functions.
 * Load does the work once: a short-lived Loader opens the libraries, looks up each call by name
 * and keeps the first problem as text, and one problem is enough to make the result null. That
 * result sits in a static, so later calls return it at once and a failed load is not tried again.
 */
#include "sys_ffmpeg.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace {

// The libraries the headers we compiled against belong to.
const char* const kLibraries[] = {
    "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
    "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
};

class Loader {
public:
    // Each call from whichever of the opened libraries has it.
    template <typename Call>
    void Find(Call& call, const char* name) {
        for (void* library : libraries_)
            if (library && (call = reinterpret_cast<Call>(dlsym(library, name))))
                return;
        // The first name not found is the one reported; later ones leave the text alone.
        if (missing_.empty())
            missing_ = std::string("the call ") + name + " is missing";
    }

    bool Open() {
        for (size_t i = 0; i < sizeof(kLibraries) / sizeof(kLibraries[0]); ++i) {
            // Kept open for the rest of the program: the table points into them.
            libraries_[i] = dlopen(kLibraries[i], RTLD_NOW | RTLD_LOCAL);
            if (!libraries_[i]) {
                // dlerror may give null; the library's name then stands in, since Load tells
                // failure by missing_ not being empty.
                const char* why = dlerror();
                missing_ = why ? why : kLibraries[i];
                return false;
            }
        }
        return true;
    }

    const std::string& missing() const { return missing_; }

private:
    void* libraries_[sizeof(kLibraries) / sizeof(kLibraries[0])] = {};
    std::string missing_;
};

// One word serves as table member and symbol name, so members must be spelled as FFmpeg exports
// them.
#define SYS_FIND(call) loader.Find(calls.call, #call)

const Sys_FFmpegCalls* Load() {
    static Sys_FFmpegCalls calls;
    Loader loader;
    if (loader.Open()) {
        SYS_FIND(av_frame_alloc);
        SYS_FIND(av_frame_free);
        SYS_FIND(av_frame_get_buffer);
        SYS_FIND(av_frame_unref);
        SYS_FIND(av_image_check_size);
        SYS_FIND(av_log_get_level);
        SYS_FIND(av_log_set_level);
        SYS_FIND(av_rescale_q);
        SYS_FIND(av_rescale_rnd);
        SYS_FIND(av_packet_alloc);
        SYS_FIND(av_packet_free);
        SYS_FIND(av_packet_unref);
        SYS_FIND(avcodec_alloc_context3);
        SYS_FIND(avcodec_find_decoder);
        SYS_FIND(avcodec_flush_buffers);
        SYS_FIND(avcodec_free_context);
        SYS_FIND(avcodec_open2);
        SYS_FIND(avcodec_parameters_to_context);
        SYS_FIND(avcodec_receive_frame);
        SYS_FIND(avcodec_send_packet);
        SYS_FIND(av_read_frame);
        SYS_FIND(av_seek_frame);
        SYS_FIND(avformat_close_input);
        SYS_FIND(avformat_find_stream_info);
        SYS_FIND(avformat_open_input);
        SYS_FIND(sws_freeContext);
        SYS_FIND(sws_getCachedContext);
        SYS_FIND(sws_scale);
    }
    if (!loader.missing().empty()) {
        fprintf(stderr, "Koravel: videos cannot be played: %s\n", loader.missing().c_str());
        return nullptr;
    }
    return &calls;
}

#undef SYS_FIND

bool g_loaded = false;

}  // namespace

const Sys_FFmpegCalls* Sys_LoadFFmpeg() {
    static const Sys_FFmpegCalls* calls = Load();
    // Lets Sys_FFmpegLoaded answer without opening anything: it stays false until a load has
    // succeeded.
    g_loaded = calls != nullptr;
    return calls;
}

bool Sys_FFmpegLoaded() { return g_loaded; }
