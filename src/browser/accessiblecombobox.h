#pragma once

class QComboBox;

// Qt names an editable combo box after the text in it on this platform; a box given an accessible name keeps
// that name for assistive technology, whatever it holds.
void keepAccessibleName(QComboBox *box);
