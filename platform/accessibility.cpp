#include "platform/accessibility.h"

#include <QAccessibleWidget>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

namespace platform {
namespace {

constexpr const char* roleproperty = "vellumaraccessiblerole";
constexpr const char* oneproperty = "vellumarreadasone";

// A widget read with the role it is given, and, when it is read as one, without children.
class GivenRole : public QAccessibleWidget {
public:
    GivenRole(QWidget* widget, QAccessible::Role role, bool one)
        : QAccessibleWidget(widget, role), one_(one) {}

    int childCount() const override { return one_ ? 0 : QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override {
        return one_ ? nullptr : QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return one_ ? -1 : QAccessibleWidget::indexOfChild(child);
    }

private:
    bool one_;
};

QAccessibleInterface* givenrole(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    const QVariant role = widget ? widget->property(roleproperty) : QVariant();
    if (!role.isValid()) return nullptr;
    return new GivenRole(widget, static_cast<QAccessible::Role>(role.toInt()),
                         widget->property(oneproperty).toBool());
}

void give(QWidget* widget, QAccessible::Role role, bool one) {
    static const bool installed = (QAccessible::installFactory(givenrole), true);
    (void)installed;
    widget->setProperty(roleproperty, static_cast<int>(role));
    widget->setProperty(oneproperty, one);
}

// A label's text as a name: without its access key's "&" and the colon that ends it.
QString labelname(const QLabel& label) {
    const QString text = label.text();
    QString name;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;  // "&&" is one "&"
        name += text[i];
    }
    if (name.endsWith(u':')) name.chop(1);
    return name.trimmed();
}

void nameifunnamed(QWidget* field, const QString& name) {
    if (field && field->accessibleName().isEmpty()) field->setAccessibleName(name);
}

}  // namespace

void readasone(QWidget* group) {
    give(group, QAccessible::StaticText, true);
}

void readas(QWidget* widget, QAccessible::Role role) {
    give(widget, role, false);
}

void namefieldsbylabels(QWidget& dialog) {
    const QList<QWidget*> widgets = dialog.findChildren<QWidget*>();
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        QWidget* buddy = label->buddy();
        if (!buddy || label->text().isEmpty()) continue;
        const QString name = labelname(*label);
        nameifunnamed(buddy, name);
        for (QWidget* w : widgets)
            if (w->focusProxy() == buddy) nameifunnamed(w, name);
    }
}

void namefontdialog(QFontDialog& dialog) {
    namefieldsbylabels(dialog);
    // The size field stands over the list of sizes that fills it in, the one list that is
    // nobody's buddy.
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        const auto* size = qobject_cast<QLineEdit*>(label->buddy());
        if (!size) continue;
        for (QListView* list : dialog.findChildren<QListView*>())
            nameifunnamed(list, labelname(*label));
    }
}

}  // namespace platform
