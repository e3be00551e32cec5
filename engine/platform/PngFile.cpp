/*
 * Builds a whole PNG in memory and writes it in one go. WritePng filters and deflates the picture
 * row by row into one buffer, wraps it with PutChunk between the header and end chunks, and opens
 * the file only once all that has succeeded. A failure returns false with a message, and a partly
 * written file is removed.
 */
#include "engine/platform/PngFile.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace engine {
namespace {

// PNG numbers are big-endian: 450 is written as 00 00 01 C2.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// A chunk: length, type, data and the CRC of type and data.
void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::uint8_t* data,
              std::size_t size) {
    PutU32(out, static_cast<std::uint32_t>(size));
    // Marks the place after the length, which the CRC must not cover.
    const std::size_t start = out.size();
    // The array holds four letters and a terminating zero; only the letters are written.
    out.insert(out.end(), type, type + 4);
    if (size > 0) out.insert(out.end(), data, data + size);
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    PutU32(out, static_cast<std::uint32_t>(crc));
}

// Frees the compressor's memory on every way out of WritePng. The flag is set only after
// deflateInit succeeded, so a stream that never started is not ended.
struct Deflater {
    z_stream z{};
    bool open = false;
    ~Deflater() {
        if (open) deflateEnd(&z);
    }
};

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::uint8_t* pixels,
              std::size_t pitch, std::string& error) {
    if (width <= 0 || height <= 0 || !pixels) {
        error = "cannot write " + path + ": the picture is empty";
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    Deflater d;
    if (deflateInit(&d.z, Z_BEST_SPEED) != Z_OK) {
        error = "cannot write " + path + ": the compressor did not start";
        return false;
    }
    d.open = true;
    // Room for the worst case, so the output never has to grow between rows. A 450x800 picture
    // gives 800 rows of 1801 bytes, 1,440,800 in all, the extra byte being the row's filter type.
    std::vector<std::uint8_t> packed(
        deflateBound(&d.z, static_cast<uLong>((rowBytes + 1) * static_cast<std::size_t>(height))));
    d.z.next_out = packed.data();
    d.z.avail_out = static_cast<uInt>(packed.size());
    // Each row as its difference from the row above ("up"), which is what makes the
    // flat and gradient areas of a frame compress at the fastest level.
    std::vector<std::uint8_t> row(rowBytes + 1);
    // Filter type 2 is "up"; it stays in place while the rest of the buffer is refilled for each
    // row.
    row[0] = 2;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* line = pixels + static_cast<std::size_t>(y) * pitch;
        // The first row has nothing above it and counts zeros there, so it is stored unchanged.
        const std::uint8_t* above = y > 0 ? line - pitch : nullptr;
        // The difference wraps at 256: 10 below 250 is stored as 16, and a reader gets 10 back
        // from 250 + 16.
        for (std::size_t i = 0; i < rowBytes; ++i)
            row[i + 1] = static_cast<std::uint8_t>(line[i] - (above ? above[i] : 0));
        d.z.next_in = row.data();
        d.z.avail_in = static_cast<uInt>(row.size());
        // Input left over means the output buffer ran full, which counts as a failure too. The
        // last row finishes the stream.
        if (deflate(&d.z, y + 1 == height ? Z_FINISH : Z_NO_FLUSH) == Z_STREAM_ERROR ||
            d.z.avail_in != 0) {
            error = "cannot write " + path + ": the compressor failed";
            return false;
        }
    }
    packed.resize(packed.size() - d.z.avail_out);

    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutU32(header, static_cast<std::uint32_t>(width));
    PutU32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive, none
    PutChunk(file, "IHDR", header.data(), header.size());
    PutChunk(file, "IDAT", packed.data(), packed.size());
    PutChunk(file, "IEND", nullptr, 0);

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(path.c_str(), "wb"),
                                                        &std::fclose);
    if (!out) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // Closing is part of the check, because buffered bytes may reach the disk only then. release
    // keeps the pointer from closing the file a second time.
    if (std::fwrite(file.data(), 1, file.size(), out.get()) != file.size() ||
        std::fclose(out.release()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        // Closes the file if fwrite failed and does nothing if fclose already ran. It comes after
        // errno is read, since closing may change it.
        out.reset();
        std::remove(path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
