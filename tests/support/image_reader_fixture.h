// The fixture of a suite that tests one picture reader on files the test
// builds: each test gets a folder of its own and starts with the
// inverse-alpha switch off.
//
//   using Bmp = koravel_test::ImageReaderTest<ZAV_LoadBMP>;
//   TEST_F(Bmp, Reads) { ZAV_SurfacePtr s = Load(bytes); EXPECT_EQ(Code(bad), BITMAP_ERROR_FORMAT); }
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "image_files.h"
#include "test_support.h"

namespace koravel_test {

template <ZAV_surface* (*Read)(const char*)>
class ImageReaderTest : public testing::Test {
protected:
    // The surface the reader makes of a file holding `bytes`.
    ZAV_SurfacePtr Load(const std::string& bytes) { return ZAV_SurfacePtr(Read(Write(bytes).c_str())); }
    // The BitmapError code the reader throws for a file holding `bytes`, or -1.
    int Code(const std::string& bytes) { return ThrownCode(Read, Write(bytes)); }
    // The reader once more on the last file written, after a switch has changed.
    ZAV_SurfacePtr Reload() { return ZAV_SurfacePtr(Read(path().c_str())); }

    TempDir dir;
    ScopedInverseAlpha off{false};

private:
    std::string path() const { return dir.file("picture"); }
    std::string Write(const std::string& bytes) {
        WriteBytes(path(), bytes);
        return path();
    }
};

}  // namespace koravel_test
