#include "error_box.h"

#include <QApplication>
#include <QMessageBox>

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

}  // namespace phrasecount::toolkit
