// The plug-ins' pictures, drawn at build time, each set in a library of its own (reverb_pictures,
// eq_pictures) that fills the picture registry. A plug-in calls its function once before it loads
// a bitmap; that also keeps the generated pictures linked into the plug-in.
#pragma once

void registerKelmoraReverbPictures();
void registerTrevkaEqPictures();
