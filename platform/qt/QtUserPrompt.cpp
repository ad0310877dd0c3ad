/*
 * Turns a flag word into a QMessageBox and the pressed button back into an answer code. On the UI
 * thread messageBox calls ask directly; from elsewhere it sends a Question to target_, whose
 * handler calls ask on the UI thread, and the answer returns as the result of the send.
 * cautiousAnswer supplies the result when no usable answer comes back.
 */
#include "platform/qt/QtUserPrompt.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QString>

namespace plat {

namespace {

constexpr std::uint32_t kAsk = 1;
// The low four bits of type choose the buttons, the next four the icon: 0x24 splits into 4 and
// 0x20.
constexpr unsigned kButtonsMask = 0x0F;
constexpr unsigned kIconMask = 0xF0;

// Holds references, not copies: valid only while messageBox stands in send and keeps the caller's
// strings alive.
struct Question {
    const std::string& text;
    const std::string& caption;
    unsigned type;
};

// A set not listed gets a lone OK; defaultButtonFor and cautiousAnswer fall back to OK in the same
// way, so a new set must be added to all three.
QMessageBox::StandardButtons buttonsFor(unsigned type)
{
    switch (type & kButtonsMask) {
    case MB_OKCANCEL: return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_YESNOCANCEL: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO: return QMessageBox::Yes | QMessageBox::No;
    case MB_RETRYCANCEL: return QMessageBox::Retry | QMessageBox::Cancel;
    default: return QMessageBox::Ok;
    }
}

QMessageBox::Icon iconFor(unsigned type)
{
    switch (type & kIconMask) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// The first button is the default one, as on the desktop system, unless the second is asked.
QMessageBox::StandardButton defaultButtonFor(unsigned type)
{
    const bool second = (type & MB_DEFBUTTON2) != 0;
    switch (type & kButtonsMask) {
    case MB_YESNO:
    case MB_YESNOCANCEL: return second ? QMessageBox::No : QMessageBox::Yes;
    case MB_OKCANCEL: return second ? QMessageBox::Cancel : QMessageBox::Ok;
    case MB_RETRYCANCEL: return second ? QMessageBox::Cancel : QMessageBox::Retry;
    default: return QMessageBox::Ok;
    }
}

int answerFor(int button, unsigned type)
{
    switch (button) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Retry: return IDRETRY;
    default: return QtUserPrompt::cautiousAnswer(type);
    }
}

// The text as the box shows it. A line breaks only at a space, a "/" or a "-": a longer stretch
// without one (a folder named with two hundred letters) would run past the box's edge, cut
// off. A zero-width space every so many characters lets such a stretch break too; shorter
// stretches, and so every ordinary text, are shown as they are.
QString Breakable(const QString& text)
{
    // A stretch of 130 letters gets a break before the 61st and the 121st letter, giving pieces of
    // 60, 60 and 10. At most one break falls on each 60 characters, which is what the reserve
    // allows for.
    constexpr int kLongestStretch = 60;
    QString shown;
    shown.reserve(text.size() + text.size() / kLongestStretch);
    int stretch = 0;
    for (const QChar c : text) {
        if (c.isSpace() || c == u'/' || c == u'-' || c == QChar(0x200B))
            stretch = 0;
        else if (++stretch > kLongestStretch && !c.isLowSurrogate()) {
            // Never placed before a low surrogate, which would split a character in two; the break
            // then waits for the next character. The count restarts at 1 because c itself opens
            // the new stretch.
            shown.append(QChar(0x200B));
            stretch = 1;
        }
        shown.append(c);
    }
    return shown;
}

} // namespace

QtUserPrompt::QtUserPrompt(Messenger& messenger)
    : messenger_(messenger),
      target_(messenger.createTarget([this](std::uint32_t msg, Messenger::WParam wParam,
                                            Messenger::LParam) -> Messenger::LResult {
          if (msg != kAsk)
              return 0;
          const auto* question = reinterpret_cast<const Question*>(wParam);
          return ask(question->text, question->caption, question->type);
      }))
{
}

// The handler captured this, so its target must go before the object does.
QtUserPrompt::~QtUserPrompt()
{
    messenger_.destroyTarget(target_);
}

int QtUserPrompt::messageBox(const std::string& textUtf8, const std::string& captionUtf8,
                             unsigned type)
{
    if (messenger_.isUiThread())
        return ask(textUtf8, captionUtf8, type);
    const Question question{textUtf8, captionUtf8, type};
    // The address of a local may be passed because send returns only after the handler is done
    // with it.
    const auto answer = messenger_.send(target_, kAsk, reinterpret_cast<Messenger::WParam>(&question), 0);
    // 0 is read as "not answered" and replaced by the cautious answer, so no code used as an
    // answer may be 0.
    return answer == 0 ? cautiousAnswer(type) : static_cast<int>(answer);
}

int QtUserPrompt::cautiousAnswer(unsigned type)
{
    const unsigned buttons = type & kButtonsMask;
    if (buttons == MB_YESNO)
        return IDNO;
    if (buttons == MB_OKCANCEL || buttons == MB_YESNOCANCEL || buttons == MB_RETRYCANCEL)
        return IDCANCEL;
    return IDOK;
}

int QtUserPrompt::ask(const std::string& text, const std::string& caption, unsigned type)
{
    const QString title = caption.empty() ? QGuiApplication::applicationDisplayName()
                                          : QString::fromStdString(caption);
    QMessageBox box(iconFor(type), title, Breakable(QString::fromStdString(text)), buttonsFor(type),
                    QApplication::activeWindow());
    box.setDefaultButton(defaultButtonFor(type));
    // A count, not a flag: exec runs its own event loop, in which a question from another thread
    // can open a second box. asking() then stays true until both are closed.
    ++open_;
    const int button = box.exec();
    --open_;
    return answerFor(button, type);
}

} // namespace plat
