// The plug-ins' pictures, each set in a library of its own (reverb_pictures, eq_pictures).
// A plug-in calls its function once before it loads a bitmap; that also keeps the generated
// pictures linked into the plug-in.
#pragma once

void registerKelmoraReverbPictures();
void registerTrevkaEqPictures();
