// jigtool: make and inspect jigsaw files from the command line.
#include "tools/Commands.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

void Usage() {
    std::fprintf(
        stderr,
        "usage: jigtool COMMAND ARGS...\n"
        "  info FILE\n"
        "  grid REQUEST WIDTH HEIGHT\n"
        "  counts WIDTH HEIGHT\n"
        "  preview (FILE | --width W --height H --columns C --rows R --style S "
        "--oddness O --seed X [--version V]) [--fun F] [--templates DIR [--disabled FILE]] "
        "-o OUT.pgm [--png OUT.png]\n"
        "  make PICTURE -o OUT.jsm --pieces N [--style S] [--oddness O] [--fun F] "
        "[--seed X] [--title T] [--creator C] [--notes TEXT] [--version V] "
        "[--templates DIR [--disabled FILE]]\n"
        "  render FILE -o OUT.png [--scatter SEED] [--outlines 0..4] [--rotate] "
        "[--templates DIR [--disabled FILE]]\n"
        "  thumbnail FILE OUT.png SIZE\n"
        "  mail register --server URL --user U --email E [--name N] [--password P]\n"
        "  mail login --server URL --email E [--password P]\n"
        "  mail (status | list | fetch [--to DIR] | delete-box --yes) --server URL\n"
        "  mail send FILE --server URL --to USER [--subject S] [--mystery]\n"
        "  (without --password the password is the first line of standard input)\n"
        "  import FOLDER [--dry-run]\n"
        "  gift JIGSAW -o OUT [--intro TEXT] [--ending TEXT] [--music FILE] "
        "[--skin FILE] [--mystery] [--player PROGRAM] [--templates DIR [--disabled FILE]]\n");
}

} // namespace

int main(int argc, char** argv) {
    const std::map<std::string, int (*)(const TArgs&)> commands = {
        {"info", InfoCommand},           {"grid", GridCommand}, {"counts", CountsCommand},
        {"preview", PreviewCommand},     {"make", MakeCommand}, {"render", RenderCommand},
        {"thumbnail", ThumbnailCommand}, {"mail", MailCommand}, {"import", ImportCommand},
        {"gift", GiftCommand},
    };
    if (argc < 2 || !commands.count(argv[1])) {
        Usage();
        return 2;
    }
    // Text rendering and image codecs need the toolkit's application object,
    // but never a display.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The toolkit takes its own options (such as --style) out of argv, so
    // the command's arguments are copied first and the toolkit sees none.
    const TArgs args(argv + 2, argv + argc);
    const std::string command = argv[1];
    // The file manager starts the thumbnailer once per file shown: it
    // decodes a BMP and writes a PNG, which the toolkit's built-in codecs do
    // without the application object and its platform set-up.
    if (command == "thumbnail")
        return ThumbnailCommand(args);
    int toolkitArgc = 1;
    QGuiApplication app(toolkitArgc, argv);
    return commands.at(command)(args);
}
