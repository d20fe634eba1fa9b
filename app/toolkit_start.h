// Starting the toolkit when there may be no display, and telling the user why
// the program does not go on. `vantrel --help`, or a usage error, must be
// answered from a terminal with no display as well, while a program started
// from a desktop menu has no terminal and is told in a message box.
#pragma once

#include <memory>
#include <string>

class QMessageBox;
class QString;
class QTranslator;

// The exit code when the window cannot open: no display, or a platform that
// cannot be loaded.
inline constexpr int noDisplayExitCode = 1;

class ToolkitStart {
public:
    // Before QApplication: unless the command line names a platform, lets the
    // toolkit fall back to the offscreen platform when the one it would use
    // has no display (Qt itself aborts then). From here on Qt's messages reach
    // stderr escaped, and a platform that cannot be loaded while QApplication
    // is made ends the program with a message and noDisplayExitCode instead
    // of Qt's abort.
    ToolkitStart(int argc, char** argv);
    // Gives Qt's messages back to the handler that had them before.
    ~ToolkitStart();
    ToolkitStart(const ToolkitStart&) = delete;
    ToolkitStart& operator=(const ToolkitStart&) = delete;

    // After QApplication: puts the environment back as it was, so that
    // programs started from the window get the user's own. A fatal message
    // from here on is a fault of the program, and aborts as Qt's do.
    void started();

    // Whether the toolkit shows windows to someone: it did not fall back, and
    // it is no platform that draws in memory only.
    bool showsWindows() const;
    // Whether it fell back for want of a display.
    bool fellBack() const;

    // Tells `error` and how to call the program on stderr, and in a message
    // box when windows show (startRefusalBox); returns the exit code of a
    // usage error. The
    // error quotes what the user gave and is shown escaped; the usage is the
    // program's own text, lines and all.
    int refuseStart(const std::string& error, const std::string& usage) const;

private:
    bool fallbackSet_ = false;
    bool hadPlatform_ = false;
    std::string platform_;  // QT_QPA_PLATFORM as it was
};

// The message box of a start that is refused: a Chinese sentence, then
// `error` (shown as it is: the caller escapes it) quoted as the detail, and
// `usage` behind the box's details button; Qt's texts give its buttons.
std::unique_ptr<QMessageBox> startRefusalBox(const std::string& error, const std::string& usage);

// After QApplication: Qt's own texts (the context menu of a text box, the
// buttons of message boxes and dialogs) in Chinese like the window, from
// qtbase_zh_CN.qm in Qt's translations folder, or in `folder`. Returns the
// installed translator, which the application owns, or nullptr when the file
// is missing: Qt's English texts are then a fair fallback and need no word.
QTranslator* loadToolkitTranslations();
QTranslator* loadToolkitTranslations(const QString& folder);
