#pragma once
// Small parts both list screens use: a heading, a note, boxes.
#include <QString>

class QWidget;

namespace lists {

// The list's heading: head style 26, a heading for assistive technology.
QWidget* listHeading(const QString& title);
// "No stories yet." centred, 60 pixels below what precedes it.
QWidget* noEventsNote();
// Puts the card in a box with 12 pixels of space below it; returns the box.
QWidget* boxWithSpace(QWidget* card);
QWidget* centred(QWidget* child);

}  // namespace lists
