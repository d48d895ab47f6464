// SPDX-License-Identifier: MIT
// GoogleTest on the target, with the stb code compiled for it: an image written by stb's PNG
// writer comes back from its decoder pixel for pixel, through memory only (the web build under
// node has no file system of the machine).
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdint>
#include <vector>

namespace {

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

TEST(TargetStb, PngComesBackPixelForPixel) {
    constexpr int width = 5, height = 3, channels = 4;
    std::vector<unsigned char> pixels(width * height * channels);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 37 + 11);

    std::vector<unsigned char> png;
    ASSERT_NE(stbi_write_png_to_func(appendBytes, &png, width, height, channels, pixels.data(), width * channels), 0);

    int w = 0, h = 0, n = 0;
    unsigned char* decoded = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, channels);
    ASSERT_NE(decoded, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    EXPECT_EQ(std::vector<unsigned char>(decoded, decoded + pixels.size()), pixels);
    stbi_image_free(decoded);
}
