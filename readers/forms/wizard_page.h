#pragma once
// The frame every step of the import wizard shares: caption "数据导入向导",
// a white banner with the step's instruction, the step's own controls, and
// the buttons in a row at the bottom.

#include <QDialog>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace folium::import_forms {

class ImportWizard;

inline constexpr int kNextResult = 3;  // a step left by "下一步(&N)"
inline constexpr int kBackResult = 2;  // a step closed by "上一步(&B)"

class WizardPage : public QDialog {
public:
    ~WizardPage() override;
    WizardPage(ImportWizard& wizard, const char* name, const QString& banner, QWidget* parent);

    ImportWizard& wizard() { return m_wizard; }
    QLabel* banner() const { return m_banner; }

    // Esc and the close box end the run.
    void reject() override;

protected:
    QVBoxLayout* body() const { return m_body; }
    QPushButton* addButton(const char* name, const QString& caption);
    // The step is left for the next one / the previous one.
    void goNext() { done(kNextResult); }
    void goBack() { done(kBackResult); }

    ImportWizard& m_wizard;

private:
    QLabel* m_banner;
    QVBoxLayout* m_body;
    QHBoxLayout* m_buttons;
};

}  // namespace folium::import_forms
