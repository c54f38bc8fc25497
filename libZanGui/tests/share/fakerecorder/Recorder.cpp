// Writes its arguments, one a line, then "stdin:" and what came on its
// standard input, into the file named by ZAN_RECORDER_OUT (whole, by rename).
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    const char* out = std::getenv("ZAN_RECORDER_OUT");
    if (!out)
        return 1;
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
