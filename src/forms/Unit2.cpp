/*
 * Builds the help window from its generated form.
 */
#include "Unit2.h"

#include "FormFaces.h"

TForm2 *Form2 = nullptr;

TForm2::TForm2(QWidget *parent)
    : QWidget(parent)
{
    // Comes first, so the form's fonts find their substitutes.
    UseFormFaces();
    ui.setupUi(this);
}
