// The floor of a whole extraction process: a plain program on the C library
// alone that reads what the extractor must read of a recording -- the box
// headers down to the index, the index, then one read per record -- and
// nothing more (no other library loaded, no line written).
// bench/compare_exiftool.sh times it beside dravelo-track extract.
//   plain_read gpsindex|freegps RECORDING
// Prints the number of records read.
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {
uint32_t be32(const unsigned char *p)
{
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}

// The first box of type `type` in [begin, end), entering the containers in
// `enter`; its offset and size, or 0.
int64_t find(int fd, int64_t begin, int64_t end, const char *type, const char *enter, int64_t *size)
{
    unsigned char h[8];
    for (int64_t at = begin; at + 8 <= end;) {
        if (pread(fd, h, 8, at) != 8)
            return 0;
        uint32_t s = be32(h);
        if (s < 8)
            return 0;
        if (memcmp(h + 4, type, 4) == 0) {
            // the freeGPS chunk table is the one with entries
            unsigned char c[8];
            if (strcmp(type, "stco") != 0 || (pread(fd, c, 8, at + 8) == 8 && be32(c + 4) > 0)) {
                *size = s;
                return at;
            }
        }
        for (const char *e = enter; *e; e += 4)
            if (memcmp(h + 4, e, 4) == 0) {
                int64_t found = find(fd, at + 8, at + s, type, enter, size);
                if (found)
                    return found;
            }
        at += s;
    }
    return 0;
}

}

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    const int gpsIndex = strcmp(argv[1], "gpsindex") == 0;
    int fd = open(argv[2], O_RDONLY);
    if (fd < 0)
        return 2;
    int64_t end = lseek(fd, 0, SEEK_END), size = 0;
    int64_t at = gpsIndex ? find(fd, 0, end, "gps ", "moov", &size) : find(fd, 0, end, "stco", "moovtrakmdiaminfstbl", &size);
    if (!at)
        return 1;
    unsigned char *index = static_cast<unsigned char *>(malloc(size_t(size)));
    if (pread(fd, index, (size_t)size, at) != size)
        return 1;
    uint32_t count = be32(index + 12);
    const int entry = gpsIndex ? 8 : 4;
    unsigned char record[112];
    uint32_t n = 0;
    for (uint32_t i = 0; i < count && 16 + (int64_t)(i + 1) * entry <= size; ++i) {
        uint32_t e = be32(index + 16 + i * entry);
        int64_t recordAt = gpsIndex ? (int64_t)e + 16 : (int64_t)e + 32768 + 16;
        if (pread(fd, record, sizeof record, recordAt) == sizeof record)
            ++n;
    }
    printf("%u\n", n);
    free(index);
    close(fd);
    return 0;
}
