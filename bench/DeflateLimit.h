#pragma once

// The yardstick the package writer is measured against: the time libdeflate
// at level 6 takes, on one core, to compress the XML parts of a written
// package, each part on its own as the package stores it. Parts are read back
// from the file first; only the compression is timed (the best of three).
#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

struct DeflateLimit {
    double seconds = 0;             // libdeflate-6 over every XML part
    double cpu_seconds = 0;         // the same in processor time, for a busy machine
    std::uint64_t xml_bytes = 0;    // the parts' size
    std::uint64_t deflated_bytes = 0;
};

inline bool is_xml_part(const std::string& name) {
    const auto ends = [&](const std::string& tail) {
        return name.size() >= tail.size() &&
               name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    };
    return ends(".xml") || ends(".rels");
}

inline std::vector<std::string> xml_parts(const std::string& xlsx) {
    int error = 0;
    zip_t* archive = zip_open(xlsx.c_str(), ZIP_RDONLY, &error);
    if (!archive) throw std::runtime_error(xlsx + ": cannot be opened as a zip package");
    std::unique_ptr<zip_t, int (*)(zip_t*)> closer(archive, zip_close);
    std::vector<std::string> parts;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 ||
            !is_xml_part(st.name))
            continue;
        std::string bytes(static_cast<std::size_t>(st.size), '\0');
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (!file) throw std::runtime_error(xlsx + ": " + st.name + " cannot be read");
        const zip_int64_t n = zip_fread(file, bytes.data(), bytes.size());
        zip_fclose(file);
        if (n != static_cast<zip_int64_t>(bytes.size()))
            throw std::runtime_error(xlsx + ": " + st.name + " is cut short");
        parts.push_back(std::move(bytes));
    }
    return parts;
}

inline DeflateLimit deflate_limit(const std::string& xlsx) {
    const std::vector<std::string> parts = xml_parts(xlsx);
    std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(
        libdeflate_alloc_compressor(6), libdeflate_free_compressor);
    if (!compressor) throw std::bad_alloc();
    DeflateLimit limit;
    std::vector<std::uint8_t> out;
    for (int round = 0; round < 3; ++round) {
        std::uint64_t deflated = 0;
        timespec cpu_start{}, cpu_end{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu_start);
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& part : parts) {
            out.resize(libdeflate_deflate_compress_bound(compressor.get(), part.size()));
            deflated += libdeflate_deflate_compress(compressor.get(), part.data(), part.size(),
                                                    out.data(), out.size());
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu_end);
        const double cpu = static_cast<double>(cpu_end.tv_sec - cpu_start.tv_sec) +
                           static_cast<double>(cpu_end.tv_nsec - cpu_start.tv_nsec) / 1e9;
        if (round == 0 || seconds < limit.seconds) limit.seconds = seconds;
        if (round == 0 || cpu < limit.cpu_seconds) limit.cpu_seconds = cpu;
        limit.deflated_bytes = deflated;
    }
    for (const std::string& part : parts) limit.xml_bytes += part.size();
    return limit;
}

}  // namespace bench
