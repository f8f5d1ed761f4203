#pragma once

class QCoreApplication;

// Loads Qt's own Chinese translations, so its dialogs and buttons (OK, Cancel, the file dialog)
// speak the interface's language whatever the system's. False when the distribution's Qt
// translation files are missing; the program then runs with Qt's English texts.
bool installQtChinese(QCoreApplication& app);
