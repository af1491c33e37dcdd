// The engine's TGA, BMP and PNG readers against stb_image on the same
// 1024 x 1024 pictures, printed as the ratio of their times, ours / stb.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#define STBI_ONLY_PNG
#include <stb_image.h>

#include "core/zav_endian.h"
#include "image/zav_image.h"

namespace {

// A row of 1024 x 3 = 3072 bytes is a multiple of four, so the BMP needs no row padding and
// WriteBmp can compute its size as plain width x height x 3.
constexpr int kSide = 1024;

// Gradients with noise and flat patches: runs for the run-length encoders,
// detail for the PNG filters.
std::vector<unsigned char> MakePicture(int channels) {
    std::vector<unsigned char> out(static_cast<size_t>(kSide) * kSide * channels);
    unsigned seed = 12345;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // The seed is fixed and advances on flat pixels too, so each call with the same
            // channel count gives the same picture. Unsigned overflow wraps by definition, and the
            // noise takes bits 16 to 19 because the lowest bits of such a generator repeat
            // quickly.
            seed = seed * 1103515245 + 12345;
            // Patches are 64 pixels square and flat on every third diagonal: x = 130, y = 70 is
            // patch 2 + 1 = 3, so flat.
            const bool flat = ((x / 64) + (y / 64)) % 3 == 0;
            const int noise = flat ? 0 : static_cast<int>((seed >> 16) & 15);
            unsigned char* p = out.data() + (static_cast<size_t>(y) * kSide + x) * channels;
            // The sum may pass 255 and wraps in the cast: x = 1020 with noise 15 gives 270, stored
            // as 14.
            p[0] = static_cast<unsigned char>(flat ? 40 : (x / 4 + noise));
            p[1] = static_cast<unsigned char>(flat ? 90 : (y / 4 + noise));
            p[2] = static_cast<unsigned char>(flat ? 200 : ((x + y) / 8 + noise));
            if (channels == 4)
                p[3] = static_cast<unsigned char>(flat ? 255 : x ^ y);
        }
    }
    return out;
}

std::string Folder() {
    // The static initialiser runs once, so the writers and the final clean-up share one folder.
    // mkdtemp fills in the X characters in place, which is why the pattern is a writable array.
    static std::string folder = [] {
        char pattern[] = "/tmp/koravel-bench-XXXXXX";
        return std::string(mkdtemp(pattern));
    }();
    return folder;
}

void WriteTga(const std::string& path, int depth, bool rle) {
    const std::vector<unsigned char> pixels = MakePicture(depth / 8);
    FILE* f = fopen(path.c_str(), "wb");
    unsigned char header[18] = {};
    // Image type 10 is run-length encoded true colour and 2 is the uncompressed kind. The fields
    // left at zero mean no image ID and no colour map, so pixel data follows the 18 bytes
    // directly.
    header[2] = rle ? 10 : 2;
    ZAV_PutLE16(header + 12, kSide);
    ZAV_PutLE16(header + 14, kSide);
    header[16] = static_cast<unsigned char>(depth);
    fwrite(header, 1, sizeof(header), f);
    if (depth == 32)
        saveTGA32(f, pixels.data(), kSide, kSide, rle);
    else
        saveTGA24(f, pixels.data(), kSide, kSide, rle);
    fclose(f);
}

void WriteBmp(const std::string& path) {
    const std::vector<unsigned char> pixels = MakePicture(3);
    FILE* f = fopen(path.c_str(), "wb");
    unsigned char headers[54] = {'B', 'M'};
    const uint32_t pixelBytes = kSide * kSide * 3;
    // The pixels start after a 14-byte file header and a 40-byte info header, hence 54. Here the
    // file size is 54 + 3145728 = 3145782. The compression field at offset 30 stays zero, meaning
    // uncompressed.
    ZAV_PutLE32(headers + 2, 54 + pixelBytes);
    ZAV_PutLE32(headers + 10, 54);
    ZAV_PutLE32(headers + 14, 40);
    ZAV_PutLE32(headers + 18, kSide);
    ZAV_PutLE32(headers + 22, kSide);
    ZAV_PutLE16(headers + 26, 1);
    ZAV_PutLE16(headers + 28, 24);
    ZAV_PutLE32(headers + 34, pixelBytes);
    fwrite(headers, 1, sizeof(headers), f);
    saveBMP24(f, pixels.data(), kSide, kSide);
    fclose(f);
}

void WritePng(const std::string& path) {
    const std::vector<unsigned char> pixels = MakePicture(3);
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = kSide;
    image.height = kSide;
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that the rows are tightly packed, as MakePicture lays them
    // out.
    png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr);
}

// Writes a picture on its first request and returns the remembered path afterwards. The benchmarks
// call it before their timed loops, so encoding is never measured. The returned reference survives
// later insertions because std::map does not move its elements.
const std::string& Picture(const std::string& name) {
    static std::map<std::string, std::string> made;
    auto found = made.find(name);
    if (found != made.end())
        return found->second;
    const std::string path = Folder() + "/" + name;
    if (name == "rgba.tga")
        WriteTga(path, 32, false);
    else if (name == "rgb_rle.tga")
        WriteTga(path, 24, true);
    else if (name == "rgb.bmp")
        WriteBmp(path);
    else
        WritePng(path);
    return made[name] = path;
}

void Ours(benchmark::State& state, const char* name, ZAV_surface* (*read)(const char*)) {
    const std::string& path = Picture(name);
    for (auto _ : state) {
        const ZAV_SurfacePtr s(read(path.c_str()));
        if (!s)
            state.SkipWithError("the engine could not read the picture");
        benchmark::DoNotOptimize(s.get());
    }
}

void Stb(benchmark::State& state, const char* name) {
    const std::string& path = Picture(name);
    for (auto _ : state) {
        int w, h, n;
        // Asking for 0 channels keeps the file's own count, so no conversion is added to the time.
        // Freeing the pixels is timed too, as releasing the surface is in Ours.
        unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &n, 0);
        if (!pixels)
            state.SkipWithError("stb_image could not read the picture");
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
}

// These names select the writer in Picture and, behind "ours/" and "stb/", form the benchmark
// names that PrintRatios looks up. They must match the names registered in main.
const char* const kPictures[] = {"rgba.tga", "rgb_rle.tga", "rgb.bmp", "rgb.png"};


// Collects the mean time of every run, to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred && run.iterations > 0)
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatios() const {
        printf("\nours / stb_image (below 1 means the engine is faster):\n");
        for (const char* picture : kPictures) {
            const auto ours = times_.find(std::string("ours/") + picture);
            const auto stb = times_.find(std::string("stb/") + picture);
            // A picture timed on one side only, for example because of a benchmark filter, gets no
            // line. Times of 6 and 8 print as 0.75.
            if (ours != times_.end() && stb != times_.end())
                printf("  %-12s %.2f\n", picture, ours->second / stb->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("ours/rgba.tga", Ours, "rgba.tga", ZAV_LoadTGA);
    benchmark::RegisterBenchmark("ours/rgb_rle.tga", Ours, "rgb_rle.tga", ZAV_LoadTGA);
    benchmark::RegisterBenchmark("ours/rgb.bmp", Ours, "rgb.bmp", ZAV_LoadBMP);
    benchmark::RegisterBenchmark("ours/rgb.png", Ours, "rgb.png", ZAV_LoadPNG);
    for (const char* picture : kPictures)
        benchmark::RegisterBenchmark((std::string("stb/") + picture).c_str(), Stb, picture);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing after the results are printed.
    std::filesystem::remove_all(Folder(), ignored);
    return 0;
}
