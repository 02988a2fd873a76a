#pragma once

#include <QDialog>

// Placeholder until the wizard window lands.
class TForm1 final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm1)

public:
    explicit TForm1(QWidget *parent = nullptr);
};
