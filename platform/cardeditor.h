// The card editor. A card is bytes in Windows-1252 with CR LF line ends; the editor shows the
// text with LF and converts at its boundary, so everything it holds has a byte in the code page.
#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

#include "deck/cardlength.h"

class QInputMethodEvent;

namespace platform {

class CardEditor : public QPlainTextEdit {
    Q_OBJECT

public:
    // Characters a card may hold, a line break counting two (CR and LF). Typing, pasting,
    // dropping and input-method commits stop there. A longer card that is loaded is kept
    // whole; it may then shrink but never grow.
    static constexpr int maxlength = static_cast<int>(deck::maxcardlength);

    explicit CardEditor(QWidget* parent = nullptr);

    // Where typing stops, maxlength unless changed (the import review takes any length and
    // checks it when the card is added).
    void setlengthlimit(int characters) { limit_ = characters; }

    std::string cardtext() const;  // cp1252, CR LF line breaks
    // Shows a card: CR LF, lone LF and lone CR are line breaks. Puts the cursor at the start,
    // scrolls to the top, forgets the undo history and clears the modified flag.
    void setcardtext(std::string_view bytes);
    void clearcard();  // empties the editor, otherwise as setcardtext

    int cardlength() const;  // line breaks counted as two
    bool isempty() const;

    // Set by every change that the user makes, undo and redo included, even one that leaves the
    // text as it was or undoes back to the card as loaded; cleared only by loading a card or by
    // setmodified.
    bool modified() const { return modified_; }
    void setmodified(bool modified) { modified_ = modified; }

    // The lines as wrapped on screen: every layout line of every block, in order, each keeping
    // the space it broke at. An empty editor shows one empty line. Until the editor has been
    // shown it has no width, and each text line is one displayed line.
    QStringList displayedlines() const;
    QString firstdisplayedline() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    bool composewithprevious(const QString& typed);
    int room(int lengthleft) const;
    int lengthafterselection() const;
    int lengthaftercommit(const QInputMethodEvent* e) const;
    void notechange();

    int limit_ = maxlength;
    bool modified_ = false;
    QString seen_;  // the text as of the last change noticed
};

}  // namespace platform
