#include "error_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include "application.h"
#include "lookup/error_text.h"

namespace phrasecount::toolkit {

void ShowErrorBox(std::string_view message) {
    const std::string text = ErrorBoxText(message);
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(Application->Title()),
                    QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void ShowNotice(std::string_view message) {
    std::string text = NoticeText(message);
    static QPointer<QMessageBox> shown;
    if (shown == nullptr) {
        shown = new QMessageBox(QMessageBox::Warning, QString::fromStdString(Application->Title()),
                                QString(), QMessageBox::Ok, Application->MainForm());
        shown->setAttribute(Qt::WA_DeleteOnClose);
        shown->setWindowModality(Qt::NonModal);
    }
    shown->setText(QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())));
    shown->show();
}

}  // namespace phrasecount::toolkit
