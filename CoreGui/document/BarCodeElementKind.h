#pragma once

class ShapeElementKind;

// The shape element entry of barcodes ("BarCode", and "QrCode" of older
// files): content, variable mode and symbology settings as attributes, the
// optional logo as the child "LogoPath". The symbol is generated anew.
const ShapeElementKind& barCodeElementKind();
