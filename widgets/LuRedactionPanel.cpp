/*
 * Builds the overlay's tools, canvas, timeline and work row, and wires them to the editor in both
 * directions. Buttons, canvas and timeline hand what the user does to the editor's edits, or send
 * it on as signals for the window; the editor's changed signal comes back through refresh, which
 * redraws the canvas and the timeline and enables the buttons for the region taken. Buttons are
 * found by object name, so layOut must make them before connectTools, connectEditor and
 * retranslate look them up. Keys go to the editor first, and those it has no use for leave as one
 * key combination.
 */
#include "LuRedactionPanel.h"

#include "LuFlowLayout.h"

#include "LuRedactFilter.h"
#include "LuRedactionEditor.h"
#include "LuRegionTimeline.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

LuRedactionPanel::LuRedactionPanel(LuRedactionEditor *editor, QWidget *parent)
    : QWidget(parent)
    , m_editor(editor)
    , m_canvas(new LuRedactionCanvas(this))
    , m_timeline(new LuRegionTimeline(this))
    , m_tools(new QWidget(this))
    , m_frameLabel(new QLabel(this))
    , m_progress(new QProgressBar(this))
    , m_workLabel(new QLabel(this))
    , m_cancel(new QToolButton(this))
{
    // The name the style sheet's #redactionPanel rule matches.
    setObjectName(QStringLiteral("redactionPanel"));
    // libmpv draws the pane's picture in a native window of its own: the
    // panel needs one too to be seen above it.
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#redactionPanel { background: black; } QLabel { color: rgb(200, 200, 200); }"
                                 " QToolButton { color: white; background: rgb(50, 50, 50); border: 1px solid rgb(80, 80, 80);"
                                 " padding: 1px 5px; font-size: 9pt; } QToolButton:checked { background: rgb(47, 120, 180); }"
                                 " QToolButton:disabled { color: rgb(110, 110, 110); }"
                                 // "Models…" says with its dots that it opens a menu; the
                                 // arrow would be drawn over its last letters.
                                 " QToolButton::menu-indicator { image: none; width: 0px; }"));
    // Strong focus lets key presses reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);

    // This order matters: the buttons and the models menu must exist before they are connected,
    // named and refreshed.
    layOut();
    connectTools();
    connectEditor();
    // The preview hides what the video to send hides: the same margin.
    m_canvas->setGrow([](const QRect &box, const QSize &picture) {
        // Built once with an empty list; only its margin is used here.
        static const LuRedactFilter filter{LuRedactRegionList()};
        return filter.grown(box, picture);
    });
    retranslate();
    refresh();
}

void LuRedactionPanel::layOut()
{
    // The tools flow into as many rows as the pane's width needs, so that
    // a pane a third of the window wide, in any language, still shows every
    // tool whole: the edits, the way along the range, the work.
    auto *tools = new QVBoxLayout(m_tools);
    // No bottom margin, so the tools sit close to the picture below.
    tools->setContentsMargins(4, 4, 4, 0);
    tools->setSpacing(3);
    auto *flow = new LuFlowLayout;
    tools->addLayout(flow);
    // Of this row only draw stays pressed while on; of the next, only preview.
    for (const char *name : {"draw", "delete", "split", "end", "accept", "reject", "confirm"})
        flow->addWidget(addButton(QLatin1String(name), !qstrcmp(name, "draw")));
    // The player's own frame steps, as the keys , and . make them.
    for (const char *name : {"previousFrame", "nextFrame", "previousCheck", "nextCheck", "preview", "undo", "redo"})
        flow->addWidget(addButton(QLatin1String(name), !qstrcmp(name, "preview")));
    for (const char *name : {"follow", "suggest", "models"})
        flow->addWidget(addButton(QLatin1String(name)));
    // The frame number flows with the tools, ahead of the leave button.
    flow->addWidget(m_frameLabel);
    flow->addWidget(addButton(QStringLiteral("leave")));
    auto *work = new QHBoxLayout;
    work->setSpacing(3);
    tools->addLayout(work);
    auto *models = new QMenu(this);
    models->setObjectName(QStringLiteral("modelsMenu"));
    button(QStringLiteral("models"))->setMenu(models);
    // The click itself opens the menu, with no separate arrow to press.
    button(QStringLiteral("models"))->setPopupMode(QToolButton::InstantPopup);
    // The work's progress beside the tools that start it.
    m_progress->setMaximumHeight(12);
    m_progress->setTextVisible(false);
    m_cancel->setObjectName(QStringLiteral("cancelWork"));
    // A long outcome is cut, never widens the panel past its pane; its
    // tooltip holds it whole.
    m_workLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    work->addWidget(m_workLabel, 1);
    work->addWidget(m_progress, 1);
    work->addWidget(m_cancel);
    // Hidden until setWork; working() reads whether the progress bar is hidden.
    m_progress->hide();
    m_cancel->hide();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(m_tools);
    // The canvas takes all the height the tools and the timeline leave.
    column->addWidget(m_canvas, 1);
    column->addWidget(m_timeline);
}

void LuRedactionPanel::connectTools()
{
    QUndoStack *undo = m_editor->undoStack();
    // The editor's drawingChanged sets the button back; setDrawing returns early on an unchanged
    // value, so this does not loop.
    connect(button(QStringLiteral("draw")), &QToolButton::toggled, m_editor, &LuRedactionEditor::setDrawing);
    connect(button(QStringLiteral("preview")), &QToolButton::toggled, m_editor, &LuRedactionEditor::setPreviewing);
    connect(button(QStringLiteral("delete")), &QToolButton::clicked, m_editor, &LuRedactionEditor::removeSelected);
    connect(button(QStringLiteral("split")), &QToolButton::clicked, m_editor, &LuRedactionEditor::splitSelected);
    connect(button(QStringLiteral("end")), &QToolButton::clicked, m_editor, &LuRedactionEditor::endSelected);
    connect(button(QStringLiteral("accept")), &QToolButton::clicked, m_editor, &LuRedactionEditor::acceptSelected);
    connect(button(QStringLiteral("reject")), &QToolButton::clicked, m_editor, &LuRedactionEditor::rejectSelected);
    connect(button(QStringLiteral("confirm")), &QToolButton::clicked, m_editor, &LuRedactionEditor::confirmCheck);
    // Through takeKey, so the buttons seek exactly as PageUp and PageDown do.
    connect(button(QStringLiteral("previousCheck")), &QToolButton::clicked, this,
            [this] { takeKey(Qt::Key_PageUp, {}); });
    connect(button(QStringLiteral("nextCheck")), &QToolButton::clicked, this,
            [this] { takeKey(Qt::Key_PageDown, {}); });
    // The frame steps leave as the keys the window already handles.
    connect(button(QStringLiteral("previousFrame")), &QToolButton::clicked, this,
            [this] { emit keyUnhandled(Qt::Key_Comma); });
    connect(button(QStringLiteral("nextFrame")), &QToolButton::clicked, this,
            [this] { emit keyUnhandled(Qt::Key_Period); });
    connect(button(QStringLiteral("undo")), &QToolButton::clicked, undo, &QUndoStack::undo);
    connect(button(QStringLiteral("redo")), &QToolButton::clicked, undo, &QUndoStack::redo);
    // Kept in step with the stack between refreshes.
    connect(undo, &QUndoStack::canUndoChanged, button(QStringLiteral("undo")), &QToolButton::setEnabled);
    connect(undo, &QUndoStack::canRedoChanged, button(QStringLiteral("redo")), &QToolButton::setEnabled);
    connect(button(QStringLiteral("follow")), &QToolButton::clicked, this, &LuRedactionPanel::followRequested);
    connect(button(QStringLiteral("suggest")), &QToolButton::clicked, this, &LuRedactionPanel::suggestRequested);
    connect(button(QStringLiteral("leave")), &QToolButton::clicked, this, &LuRedactionPanel::leaveRequested);
    connect(m_cancel, &QToolButton::clicked, this, &LuRedactionPanel::cancelWorkRequested);
}

void LuRedactionPanel::connectEditor()
{
    // Every change of the editor's state redraws the whole panel.
    connect(m_editor, &LuRedactionEditor::changed, this, &LuRedactionPanel::refresh);
    connect(m_editor, &LuRedactionEditor::seekRequested, this, &LuRedactionPanel::frameRequested);
    connect(m_editor, &LuRedactionEditor::drawingChanged, this, [this](bool on) {
        button(QStringLiteral("draw"))->setChecked(on);
        m_canvas->setDrawing(on);
    });
    connect(m_editor, &LuRedactionEditor::previewingChanged, this, [this](bool on) {
        button(QStringLiteral("preview"))->setChecked(on);
        // With the preview off the canvas shows outlines; on, the chosen style.
        m_canvas->setPreview(on ? m_style : LuRedactionCanvas::Preview::Outline);
    });
    // The canvas's drawing, moving and clicking go straight into the editor's edits.
    connect(m_canvas, &LuRedactionCanvas::boxDrawn, m_editor, &LuRedactionEditor::draw);
    connect(m_canvas, &LuRedactionCanvas::boxChanged, m_editor, &LuRedactionEditor::setBox);
    connect(m_canvas, &LuRedactionCanvas::boxSelected, m_editor, &LuRedactionEditor::select);
    connect(m_canvas, &LuRedactionCanvas::keyPressed, this, &LuRedactionPanel::takeKey);
    connect(m_timeline, &LuRegionTimeline::frameClicked, this,
            [this](int frame) { emit frameRequested(m_editor->firstFrame() + frame); });
    connect(m_timeline, &LuRegionTimeline::barClicked, this, [this](int id, int frame) {
        m_editor->select(id);
        emit frameRequested(m_editor->firstFrame() + frame);
    });
}

QToolButton *LuRedactionPanel::addButton(const QString &name, bool checkable)
{
    auto *b = new QToolButton(m_tools);
    b->setObjectName(name);
    b->setCheckable(checkable);
    // A click on a tool leaves the focus on the panel, so the keys keep arriving.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QToolButton *LuRedactionPanel::button(const QString &name) const
{
    // Looked up by object name among all the panel's children; an unknown name gives null.
    return findChild<QToolButton *>(name);
}

void LuRedactionPanel::retranslate()
{
    struct Text {
        const char *name;
        const char *text;
        const char *key;
    };
    // QT_TR_NOOP only marks the words for translation; tr turns them at run time, so a language
    // change picks up the new ones.
    static const Text kTexts[] = {
        {"draw", QT_TR_NOOP("画框"), "D"},
        {"delete", QT_TR_NOOP("删除"), "Delete"},
        {"split", QT_TR_NOOP("分割"), "S"},
        {"end", QT_TR_NOOP("在此帧结束"), "E"},
        {"accept", QT_TR_NOOP("接受"), "A"},
        {"reject", QT_TR_NOOP("拒绝"), "R"},
        {"confirm", QT_TR_NOOP("确认"), "Enter"},
        {"previousCheck", QT_TR_NOOP("上一处待查"), "PgUp"},
        {"nextCheck", QT_TR_NOOP("下一处待查"), "PgDn"},
        {"preview", QT_TR_NOOP("预览遮挡"), "V"},
        {"undo", QT_TR_NOOP("撤销"), "Ctrl+Z"},
        {"redo", QT_TR_NOOP("重做"), "Ctrl+Shift+Z"},
        {"follow", QT_TR_NOOP("跟踪"), ""},
        {"suggest", QT_TR_NOOP("查找人脸和车牌"), ""},
        {"models", QT_TR_NOOP("模型…"), ""},
        {"leave", QT_TR_NOOP("完成"), "Esc"},
    };
    for (const Text &t : kTexts) {
        QToolButton *b = button(QLatin1String(t.name));
        b->setText(tr(t.text));
        // A tool without a key shows only its words as the tooltip.
        b->setToolTip(*t.key ? QStringLiteral("%1 (%2)").arg(tr(t.text), QLatin1String(t.key)) : tr(t.text));
    }
    m_cancel->setText(tr("取消"));
    // Model files the packaged detectors are joined by, named by the user.
    QMenu *models = button(QStringLiteral("models"))->menu();
    models->clear();
    // Kind 0 faces, kind 1 text.
    models->addAction(tr("YuNet 人脸模型…"), this, [this] { emit modelRequested(0, false); });
    models->addAction(tr("文字检测模型…"), this, [this] { emit modelRequested(1, false); });
    // Clearing sends both kinds, one after the other.
    models->addAction(tr("不使用模型文件"), this, [this] {
        emit modelRequested(0, true);
        emit modelRequested(1, true);
    });
    // Undo and redo as the arrows every editor shows, their words in the
    // tooltip: the tools take less of the picture's height.
    button(QStringLiteral("undo"))->setText(QStringLiteral("↶"));
    button(QStringLiteral("redo"))->setText(QStringLiteral("↷"));
    // The window's own words for its frame steps.
    button(QStringLiteral("previousFrame"))->setText(QStringLiteral("◀"));
    // Translated in the main window's context, so the words match the window's own frame steps.
    button(QStringLiteral("previousFrame"))
        ->setToolTip(QCoreApplication::translate("RovixMainWidget", "上一帧") + QStringLiteral(" (,)"));
    button(QStringLiteral("nextFrame"))->setText(QStringLiteral("▶"));
    button(QStringLiteral("nextFrame"))
        ->setToolTip(QCoreApplication::translate("RovixMainWidget", "下一帧") + QStringLiteral(" (.)"));
    // Brings the enabled states back after the texts are set anew.
    refresh();
}

bool LuRedactionPanel::event(QEvent *event)
{
    // Accepted here so these events do not reach the pane below.
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        // Kept from the pane below: a double click while drawing is no
        // full screen, the wheel no zoom of a picture not shown, and the
        // pane's menu has nothing to do with the boxes.
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

void LuRedactionPanel::changeEvent(QEvent *event)
{
    // Handled before the base class, so the new words are shown at once.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void LuRedactionPanel::refresh()
{
    const LuRedactionEditor &e = *m_editor;
    // Until a grab arrives, the canvas takes its size from the list's picture size for this
    // channel.
    if (m_canvas->picture().isNull())
        m_canvas->setSourceSize(e.list().pictureSize(e.channel()));
    m_canvas->setBoxes(e.boxesAt(e.currentFrame()));
    m_canvas->setSelected(e.selected());
    // Both ends count: a range from 100 to 149 holds 50 frames.
    m_timeline->setFrameCount(e.lastFrame() - e.firstFrame() + 1);
    m_timeline->setBars(e.bars());
    m_timeline->setCurrentFrame(e.currentFrame() - e.firstFrame());
    m_timeline->setSelected(e.selected());
    m_frameLabel->setText(tr("第 %1 帧").arg(e.currentFrame()));
    const bool any = e.selected() >= 0;
    // Accept and reject apply only to a region not yet accepted.
    const bool offered = any && !e.list().regions().at(e.selected()).accepted();
    for (const char *name : {"delete", "split", "end", "follow"})
        button(QLatin1String(name))->setEnabled(any);
    button(QStringLiteral("accept"))->setEnabled(offered);
    button(QStringLiteral("reject"))->setEnabled(offered);
    // Confirm applies only while the region taken has a span to check at the frame shown.
    button(QStringLiteral("confirm"))->setEnabled(any
                                                  && e.list().regions().at(e.selected()).needsCheck(e.currentFrame()));
    button(QStringLiteral("undo"))->setEnabled(e.undoStack()->canUndo());
    button(QStringLiteral("redo"))->setEnabled(e.undoStack()->canRedo());
}

void LuRedactionPanel::setPicture(const QImage &picture)
{
    m_canvas->setPicture(picture);
}

void LuRedactionPanel::setPreviewStyle(LuRedactionCanvas::Preview style)
{
    m_style = style;
    if (m_editor->previewing())
        m_canvas->setPreview(style);
}

void LuRedactionPanel::setWork(const QString &what, int done, int total)
{
    m_workLabel->setText(what);
    m_workLabel->setToolTip(what);
    // A negative total becomes 0; a range from 0 to 0 makes QProgressBar show a busy bar rather
    // than a share.
    m_progress->setRange(0, qMax(0, total));
    // Done is held within the total: 12 of 10 shows 10.
    m_progress->setValue(qBound(0, done, qMax(0, total)));
    m_progress->show();
    m_cancel->show();
    // No second following or search while one runs; endWork enables suggest, and refresh enables
    // follow again when a region is taken.
    button(QStringLiteral("follow"))->setEnabled(false);
    button(QStringLiteral("suggest"))->setEnabled(false);
}

void LuRedactionPanel::endWork(const QString &outcome)
{
    m_workLabel->setText(outcome);
    m_workLabel->setToolTip(outcome);
    m_progress->hide();
    m_cancel->hide();
    button(QStringLiteral("suggest"))->setEnabled(true);
    refresh();
}

bool LuRedactionPanel::working() const
{
    // isHidden, not isVisible, so the answer holds even while the panel itself is not shown.
    return !m_progress->isHidden();
}

QString LuRedactionPanel::workText() const
{
    return m_workLabel->text();
}

void LuRedactionPanel::takeKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The editor has the first say on each key.
    if (m_editor->runKey(key, modifiers))
        return;
    // Escape leaves the panel only when the editor has no use for it.
    if (key == Qt::Key_Escape) {
        emit leaveRequested();
        return;
    }
    switch (key) {
    // A modifier pressed on its own goes nowhere.
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
        return;
    default:
        break;
    }
    // Only these four modifiers are kept, so Shift with the comma gives Qt::Key_Comma |
    // Qt::ShiftModifier, with the keypad flag and the like dropped.
    const Qt::KeyboardModifiers kept =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    emit keyUnhandled(key | int(kept));
}

void LuRedactionPanel::keyPressEvent(QKeyEvent *event)
{
    // Keys that reach the panel take the same path as those from the canvas.
    takeKey(event->key(), event->modifiers());
}
