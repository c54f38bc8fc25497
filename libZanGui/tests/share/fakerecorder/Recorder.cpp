// Writes its arguments, one a line, then "stdin:" and what came on its
// standard input, into the file named by ZAN_RECORDER_OUT (whole, by rename).
// The descriptors it was started with, beyond the standard three, go one a
// line to the same name with ".fds" appended, written before that rename.
#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    const char* out = std::getenv("ZAN_RECORDER_OUT");
    if (!out)
        return 1;
    std::string fds;
    if (DIR* dir = opendir("/proc/self/fd")) {
        const int own = dirfd(dir);
        while (const dirent* entry = readdir(dir)) {
            const int fd = std::atoi(entry->d_name);
            if (entry->d_name[0] != '.' && fd > 2 && fd != own)
                fds += std::string(entry->d_name) + "\n";
        }
        closedir(dir);
    }
    if (FILE* f = std::fopen((std::string(out) + ".fds").c_str(), "wb")) {
        std::fwrite(fds.data(), 1, fds.size(), f);
        std::fclose(f);
    }
    std::string text;
    for (int i = 1; i < argc; ++i)
        text += std::string(argv[i]) + "\n";
    text += "stdin:";
    int c = 0;
    while ((c = std::getchar()) != EOF)
        text += char(c);
    const std::string partial = std::string(out) + ".part";
    FILE* f = std::fopen(partial.c_str(), "wb");
    if (!f)
        return 1;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return std::rename(partial.c_str(), out) == 0 ? 0 : 1;
}
