#pragma once
// Points the image drawing object at the open show's file and at the
// missing-image picture of the resource folder.
void tbInstallDrawObjectHooks();
