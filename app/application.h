#pragma once
// What the program tells the platform about itself at start-up.

// Names the program (settings, the About box) and sets its icon. It sets no
// display name: the platform would append one to every caption, and the
// window and its boxes carry exactly their own ("Varnelo: walk.sti
// [animation]", "Fehler!").
void nameApplication();
