// gif_whole: says whether a file is a whole GIF, every image and the trailer
// there, as giflib reads it back; prints the number of images.
//
//   gif_whole FILE.gif
//
// Exit status: 0 whole (and "images N" on standard output), 1 not a whole GIF,
// 2 bad usage.
#include <gif_lib.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gif_whole FILE.gif\n");
        return 2;
    }
    int error = 0;
    GifFileType* gif = DGifOpenFileName(argv[1], &error);
    if (!gif) {
        std::fprintf(stderr, "gif_whole: %s: %s\n", argv[1], GifErrorString(error));
        return 1;
    }
    // DGifSlurp reads every record up to the trailer; a file cut anywhere fails.
    const bool whole = DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0;
    if (!whole) std::fprintf(stderr, "gif_whole: %s: %s\n", argv[1], GifErrorString(gif->Error));
    else std::printf("images %d\n", gif->ImageCount);
    DGifCloseFile(gif, &error);
    return whole ? 0 : 1;
}
