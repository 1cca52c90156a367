#pragma once

class Shape;

// After a change of a text's content or style: every cache stale, then the
// outline rebuilt on next use and the dependents told.
void renewText(Shape* text);
