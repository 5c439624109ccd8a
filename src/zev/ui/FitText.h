#pragma once
// Texts that must fit the box the layout gives them: the font of a label is
// made smaller, step by step, until its text fits (wrapped when the label
// wraps words), down to a smallest readable size. On the screen that is
// 8 pt; printed pages pass their own.

class QLabel;

void FitLabelFont(QLabel *label, double largestPointSize, double smallestPointSize = 8.0);
