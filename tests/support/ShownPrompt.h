#pragma once

#include "SaveRendering.h"
#include "platform/ScriptedPrompt.h"
#include "platform/qt/QtMessenger.h"
#include "platform/qt/QtUserPrompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <memory>

#include <string>
#include <vector>

// The program's boxes as the operator meets them: every box is recorded and answered as the
// script says (plat::ScriptedPrompt), and is shown for real on the way (a QMessageBox of the
// program's own prompt), rendered into `<prefix>-<n>.png` for a person to look at, and closed
// with the button of the scripted answer. What each box showed is kept beside: its caption and
// text as the box holds them.
class ShownPrompt final : public plat::IUserPrompt {
public:
    struct Shown {
        std::string caption;
        std::string text;
        std::string png;
    };

    explicit ShownPrompt(plat::ScriptedPrompt& script) : script_(script) {}

    int messageBox(const std::string& text, const std::string& caption, unsigned type) override
    {
        const int answer = script_.messageBox(text, caption, type);
        if (!messenger_.isUiThread())
            return answer;
        QTimer look;
        look.setInterval(5);
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The box may break a long stretch of its text with zero-width spaces.
            const QString boxText = box != nullptr ? QString(box->text()).remove(QChar(0x200B)) : QString();
            if (box == nullptr || !box->isVisible() || boxText != QString::fromStdString(text))
                return;
            look.stop();
            const QString png = RenderPath(QString("%1-%2.png").arg(prefix).arg(shown.size() + 1));
            SaveRendering(*box, png);
            shown.push_back({box->windowTitle().toStdString(), boxText.toStdString(), png.toStdString()});
            QAbstractButton* button = box->button(ButtonOf(answer));
            if (button != nullptr)
                button->click();
            else
                box->reject();
        });
        look.start();
        real_.messageBox(text, caption, type);
        return answer;
    }

    bool asking() const override { return real_.asking(); }

    // The first part of the renderings' names.
    QString prefix = "box";
    std::vector<Shown> shown;

private:
    static QMessageBox::StandardButton ButtonOf(int answer)
    {
        switch (answer) {
        case plat::IDOK: return QMessageBox::Ok;
        case plat::IDCANCEL: return QMessageBox::Cancel;
        case plat::IDYES: return QMessageBox::Yes;
        case plat::IDNO: return QMessageBox::No;
        case plat::IDRETRY: return QMessageBox::Retry;
        default: return QMessageBox::NoButton;
        }
    }

    plat::ScriptedPrompt& script_;
    // The program's own boxes (made on the UI thread, with the application).
    plat::QtMessenger messenger_;
    plat::QtUserPrompt real_{messenger_};
};
